# A real CEF 101 binary distribution, built with MSVC on Windows.
set(CEF_ROOT "" CACHE PATH "Root of the CEF 101 binary distribution")
if(NOT EXISTS "${CEF_ROOT}/include/cef_app.h")
  message(FATAL_ERROR "CEF_ROOT must name a CEF 101 binary distribution")
endif()
find_library(CEF_LIBRARY libcef PATHS "${CEF_ROOT}/Release" NO_DEFAULT_PATH REQUIRED)
find_library(CEF_WRAPPER_LIBRARY libcef_dll_wrapper
             PATHS "${CEF_ROOT}/build/libcef_dll_wrapper/Release" "${CEF_ROOT}/Release"
             NO_DEFAULT_PATH REQUIRED)
add_library(qln_engine INTERFACE)
target_include_directories(qln_engine INTERFACE "${CEF_ROOT}")
target_link_libraries(qln_engine INTERFACE ${CEF_WRAPPER_LIBRARY} ${CEF_LIBRARY})
add_library(qln::engine ALIAS qln_engine)
