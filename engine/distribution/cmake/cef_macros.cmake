# The distribution's macros for the targets of a project that uses CEF.

macro(PRINT_CEF_CONFIG)
  message(STATUS "CEF_ROOT: ${CEF_ROOT}")
  message(STATUS "Build type: ${CMAKE_BUILD_TYPE}")
  message(STATUS "Sandbox: ${USE_SANDBOX}")
  message(STATUS "Standard libraries: ${CEF_STANDARD_LIBS}")
  message(STATUS "Compiler flags: ${CEF_COMPILER_FLAGS}")
  message(STATUS "Compiler definitions: ${CEF_COMPILER_DEFINES}")
  message(STATUS "Binary files: ${CEF_BINARY_FILES}")
  message(STATUS "Resource files: ${CEF_RESOURCE_FILES}")
endmacro()

# CEF_TARGET_OUT_DIR; with Ninja and Make the outputs of later targets move there.
macro(SET_CEF_TARGET_OUT_DIR)
  if(CMAKE_GENERATOR MATCHES "Ninja|Makefiles")
    set(CEF_TARGET_OUT_DIR "${CMAKE_CURRENT_BINARY_DIR}/${CMAKE_BUILD_TYPE}")
    set(CMAKE_RUNTIME_OUTPUT_DIRECTORY "${CEF_TARGET_OUT_DIR}")
    set(CMAKE_LIBRARY_OUTPUT_DIRECTORY "${CEF_TARGET_OUT_DIR}")
  else()
    set(CEF_TARGET_OUT_DIR "${CMAKE_CURRENT_BINARY_DIR}/$<CONFIGURATION>")
  endif()
endmacro()

# Copies files and whole folders of source_dir into target_dir after target.
macro(COPY_FILES target file_list source_dir target_dir)
  if(CMAKE_CONFIGURATION_TYPES)
    set(_cef_config Release)
  else()
    set(_cef_config "${CMAKE_BUILD_TYPE}")
  endif()
  foreach(_cef_file ${file_list})
    set(_cef_source "${source_dir}/${_cef_file}")
    string(REPLACE "$<CONFIGURATION>" "${_cef_config}" _cef_probe
           "${_cef_source}")
    if(IS_DIRECTORY "${_cef_probe}")
      set(_cef_copy copy_directory)
    else()
      set(_cef_copy copy_if_different)
    endif()
    add_custom_command(TARGET ${target} POST_BUILD
      COMMAND ${CMAKE_COMMAND} -E ${_cef_copy} "${_cef_source}"
              "${target_dir}/${_cef_file}"
      VERBATIM)
  endforeach()
endmacro()

# Embeds <manifest_path>/<target>.<extension>.manifest into target.
macro(ADD_WINDOWS_MANIFEST manifest_path target extension)
  set(_cef_rc "${CMAKE_CURRENT_BINARY_DIR}/${target}_manifest.rc")
  if("${extension}" STREQUAL "dll")
    set(_cef_manifest_id 2)
  else()
    set(_cef_manifest_id 1)
  endif()
  file(CONFIGURE OUTPUT "${_cef_rc}" CONTENT
       "${_cef_manifest_id} 24 \"${manifest_path}/${target}.${extension}.manifest\"\n")
  target_sources(${target} PRIVATE "${_cef_rc}")
endmacro()

# An imported target for a library that differs between Debug and Release.
macro(ADD_LOGICAL_TARGET target debug_lib release_lib)
  add_library(${target} UNKNOWN IMPORTED)
  set_target_properties(${target} PROPERTIES
    IMPORTED_LOCATION "${release_lib}"
    IMPORTED_LOCATION_DEBUG "${debug_lib}"
    IMPORTED_LOCATION_RELEASE "${release_lib}")
endmacro()

macro(SET_COMMON_TARGET_PROPERTIES target)
  target_compile_options(${target} PRIVATE ${CEF_COMPILER_FLAGS}
    "$<$<CONFIG:Debug>:${CEF_COMPILER_FLAGS_DEBUG}>"
    "$<$<CONFIG:Release>:${CEF_COMPILER_FLAGS_RELEASE}>")
  target_compile_definitions(${target} PRIVATE ${CEF_COMPILER_DEFINES}
    "$<$<CONFIG:Debug>:${CEF_COMPILER_DEFINES_DEBUG}>"
    "$<$<CONFIG:Release>:${CEF_COMPILER_DEFINES_RELEASE}>")
  target_include_directories(${target} PRIVATE "${CEF_INCLUDE_PATH}")
  target_link_options(${target} PRIVATE
    "$<$<CONFIG:Debug>:${CEF_LINKER_FLAGS_DEBUG}>")
endmacro()

macro(SET_LIBRARY_TARGET_PROPERTIES target)
  SET_COMMON_TARGET_PROPERTIES(${target})
  target_link_options(${target} PRIVATE ${CEF_SHARED_LINKER_FLAGS})
endmacro()

macro(SET_EXECUTABLE_TARGET_PROPERTIES target)
  SET_COMMON_TARGET_PROPERTIES(${target})
  target_link_options(${target} PRIVATE ${CEF_EXE_LINKER_FLAGS})
endmacro()
