# The distribution's variables, for mingw-w64 (i686) where CEF's are for MSVC.

# A build type is always given; only Debug and Release exist.
if(NOT CMAKE_BUILD_TYPE)
  set(CMAKE_BUILD_TYPE Release)
endif()

# The wrapper gets its flags from the variables below and nothing else.
if(CMAKE_GENERATOR MATCHES "Ninja|Makefiles")
  set(CMAKE_CXX_FLAGS "")
  set(CMAKE_CXX_FLAGS_DEBUG "")
  set(CMAKE_CXX_FLAGS_RELEASE "")
endif()

option(USE_SANDBOX "Link the cef_sandbox library" ON)

set(CEF_INCLUDE_PATH "${CEF_ROOT}")
set(CEF_LIBCEF_DLL_WRAPPER_PATH "${CEF_ROOT}/libcef_dll")
set(CEF_BINARY_DIR "${CEF_ROOT}/$<CONFIGURATION>")
set(CEF_BINARY_DIR_DEBUG "${CEF_ROOT}/Debug")
set(CEF_BINARY_DIR_RELEASE "${CEF_ROOT}/Release")
set(CEF_RESOURCE_DIR "${CEF_ROOT}/Resources")
set(CEF_LIB_DEBUG "${CEF_BINARY_DIR_DEBUG}/libcef.lib")
set(CEF_LIB_RELEASE "${CEF_BINARY_DIR_RELEASE}/libcef.lib")

# The runtime files that must lie beside the program: the stand-in's libcef.dll
# carries everything it needs, and it has no resources.
set(CEF_BINARY_FILES libcef.dll)
set(CEF_RESOURCE_FILES)

set(CEF_STANDARD_LIBS comctl32 gdi32 rpcrt4 shlwapi ws2_32)

# mingw chooses its runtime at link time; the caller links it statically.
set(CEF_RUNTIME_LIBRARY_FLAG "" CACHE STRING "Runtime library flag (MSVC: /MT)")

# In place of /GR- /W4 /WX, _HAS_EXCEPTIONS=0 and /MANIFEST:NO /LARGEADDRESSAWARE.
set(CEF_COMPILER_FLAGS -fno-rtti -fno-exceptions -Wall -Werror
    -Wno-unused-parameter)
set(CEF_COMPILER_FLAGS_DEBUG -O0 -g)
set(CEF_COMPILER_FLAGS_RELEASE -O2)
set(CEF_COMPILER_DEFINES
    WIN32 _WIN32 _WINDOWS UNICODE _UNICODE WINVER=0x0601 _WIN32_WINNT=0x601
    NOMINMAX WIN32_LEAN_AND_MEAN _HAS_EXCEPTIONS=0
    __STDC_CONSTANT_MACROS __STDC_FORMAT_MACROS)
set(CEF_COMPILER_DEFINES_DEBUG)
set(CEF_COMPILER_DEFINES_RELEASE NDEBUG _NDEBUG)
set(CEF_EXE_LINKER_FLAGS -Wl,--large-address-aware)
set(CEF_SHARED_LINKER_FLAGS)
set(CEF_LINKER_FLAGS_DEBUG -g)

if(USE_SANDBOX)
  list(APPEND CEF_COMPILER_DEFINES CEF_USE_SANDBOX PSAPI_VERSION=1)
  list(APPEND CEF_COMPILER_DEFINES_DEBUG _HAS_ITERATOR_DEBUGGING=0)
endif()
