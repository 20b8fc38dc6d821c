# The engine from a CEF 101 binary distribution, used the way the
# distribution's own CMake files expect. Product targets link `qln::engine`.

if(NOT DEFINED CEF_ROOT AND DEFINED ENV{CEF_ROOT})
  set(CEF_ROOT "$ENV{CEF_ROOT}")
endif()
set(CEF_ROOT "${CEF_ROOT}" CACHE PATH "Root of the CEF 101 binary distribution")
if(NOT IS_DIRECTORY "${CEF_ROOT}/cmake")
  message(FATAL_ERROR
    "QLN_USE_REAL_CEF needs CEF_ROOT (a CMake or environment variable) naming "
    "the root of a CEF 101 binary distribution, the folder that holds cmake/, "
    "include/, libcef_dll/, Release/ and Resources/; CEF_ROOT is \"${CEF_ROOT}\".")
endif()

# CEF has Debug and Release only: its variables know no other configuration.
get_property(QLN_MULTI_CONFIG GLOBAL PROPERTY GENERATOR_IS_MULTI_CONFIG)
if(QLN_MULTI_CONFIG)
  set(CMAKE_CONFIGURATION_TYPES Debug Release CACHE STRING
      "CEF has Debug and Release only" FORCE)
elseif(CMAKE_BUILD_TYPE AND NOT CMAKE_BUILD_TYPE MATCHES "^(Debug|Release)$")
  message(FATAL_ERROR "CEF builds Debug or Release only; CMAKE_BUILD_TYPE is "
                      "\"${CMAKE_BUILD_TYPE}\".")
endif()

# The package sets no_sandbox and links no cef_sandbox.lib.
set(USE_SANDBOX OFF CACHE BOOL "Link the CEF sandbox" FORCE)

# find_package(CEF) empties these under Ninja and Make; the package's own code
# keeps them (MSVC: /EHsc /GR, /O2 and NDEBUG), the wrapper gets CEF's.
set(QLN_OWN_CXX_FLAGS CMAKE_CXX_FLAGS CMAKE_CXX_FLAGS_DEBUG CMAKE_CXX_FLAGS_RELEASE)
foreach(flags ${QLN_OWN_CXX_FLAGS})
  set(QLN_SAVED_${flags} "${${flags}}")
endforeach()

list(APPEND CMAKE_MODULE_PATH "${CEF_ROOT}/cmake")
find_package(CEF REQUIRED)

if(MSVC)
  # Every object linked with the wrapper uses its runtime (/MT, /MTd), or the
  # link stops with LNK2038.
  if(CEF_RUNTIME_LIBRARY_FLAG STREQUAL "/MD")
    set(CMAKE_MSVC_RUNTIME_LIBRARY "MultiThreaded$<$<CONFIG:Debug>:Debug>DLL")
  else()
    set(CMAKE_MSVC_RUNTIME_LIBRARY "MultiThreaded$<$<CONFIG:Debug>:Debug>")
  endif()
  # The package embeds its manifests through its .rc files: the linker adds
  # none, to programs or DLLs.
  add_link_options(/MANIFEST:NO)
endif()

add_subdirectory(${CEF_LIBCEF_DLL_WRAPPER_PATH} libcef_dll_wrapper)

foreach(flags ${QLN_OWN_CXX_FLAGS})
  set(${flags} "${QLN_SAVED_${flags}}")
endforeach()

ADD_LOGICAL_TARGET("libcef_lib" "${CEF_LIB_DEBUG}" "${CEF_LIB_RELEASE}")

# CEF's runtime files beside the package (Visual Studio puts outputs in out/<config>).
if(QLN_MULTI_CONFIG)
  set(QLN_RUNTIME_DIR "${QLN_OUTPUT_DIR}/$<CONFIG>")
else()
  set(QLN_RUNTIME_DIR "${QLN_OUTPUT_DIR}")
endif()
add_custom_target(cef_runtime_files ALL)
COPY_FILES(cef_runtime_files "${CEF_BINARY_FILES}" "${CEF_BINARY_DIR}" "${QLN_RUNTIME_DIR}")
COPY_FILES(cef_runtime_files "${CEF_RESOURCE_FILES}" "${CEF_RESOURCE_DIR}" "${QLN_RUNTIME_DIR}")

add_library(qln_engine INTERFACE)
target_include_directories(qln_engine INTERFACE "${CEF_INCLUDE_PATH}")
# The wrapper before libcef: GNU ld resolves archives in order.
target_link_libraries(qln_engine INTERFACE libcef_dll_wrapper libcef_lib
                      ${CEF_STANDARD_LIBS})
# The definitions that must match the wrapper's objects: the sandbox's and, in
# Debug, iterator debugging.
set(QLN_MATCHING_DEFINES "^(CEF_USE_SANDBOX|PSAPI_VERSION|_HAS_ITERATOR_DEBUGGING)(=|$)")
foreach(config Debug Release)
  string(TOUPPER ${config} config_upper)
  set(defines ${CEF_COMPILER_DEFINES} ${CEF_COMPILER_DEFINES_${config_upper}})
  list(FILTER defines INCLUDE REGEX "${QLN_MATCHING_DEFINES}")
  list(TRANSFORM defines PREPEND "$<$<CONFIG:${config}>:")
  list(TRANSFORM defines APPEND ">")
  target_compile_definitions(qln_engine INTERFACE ${defines})
endforeach()
add_dependencies(qln_engine cef_runtime_files)
add_library(qln::engine ALIAS qln_engine)
