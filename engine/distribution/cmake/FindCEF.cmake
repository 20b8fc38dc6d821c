# The stand-in engine as a CEF binary distribution: find_package(CEF) with
# CEF_ROOT (CMake or environment variable) naming the distribution root.
if(NOT DEFINED CEF_ROOT AND DEFINED ENV{CEF_ROOT})
  set(CEF_ROOT "$ENV{CEF_ROOT}")
endif()
if(NOT DEFINED CEF_ROOT OR NOT IS_DIRECTORY "${CEF_ROOT}/cmake")
  message(FATAL_ERROR "CEF_ROOT must name a CEF binary distribution root "
                      "(the folder holding cmake/); it is \"${CEF_ROOT}\".")
endif()
file(TO_CMAKE_PATH "${CEF_ROOT}" CEF_ROOT)

include("${CEF_ROOT}/cmake/cef_variables.cmake")
include("${CEF_ROOT}/cmake/cef_macros.cmake")
