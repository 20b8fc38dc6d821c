# Version resource and manifest for a deliverable: qln_add_resources(target manifest id)
# where id is 1 for programs and 2 for libraries.
function(qln_add_resources target manifest manifest_id)
  set(QLN_MANIFEST_ID ${manifest_id})
  set(QLN_MANIFEST_FILE ${CMAKE_SOURCE_DIR}/resources/${manifest})
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "SHARED_LIBRARY")
    set(QLN_FILE_TYPE VFT_DLL)
  else()
    set(QLN_FILE_TYPE VFT_APP)
  endif()
  set(rc ${CMAKE_CURRENT_BINARY_DIR}/${target}_resources.rc)
  configure_file(${CMAKE_SOURCE_DIR}/resources/resources.rc.in ${rc} @ONLY)
  # windres reports no dependencies: a changed manifest must rebuild the resource.
  set_source_files_properties(${rc} PROPERTIES OBJECT_DEPENDS
    "${QLN_MANIFEST_FILE};${CMAKE_SOURCE_DIR}/resources/resources.rc.in")
  target_sources(${target} PRIVATE ${rc})
endfunction()
