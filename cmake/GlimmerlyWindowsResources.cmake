# The resources of a Windows program (packaging/windows/program.rc.in): its
# manifest (long paths, the screen's own pixels, today's controls) and its
# version, named and described for `target`.
function(glimmerly_windows_resources target name description)
  set(GLIMMERLY_MANIFEST ${PROJECT_SOURCE_DIR}/packaging/windows/glimmerly.manifest)
  set(GLIMMERLY_RC_NAME ${name})
  set(GLIMMERLY_RC_DESCRIPTION ${description})
  set(rc ${CMAKE_CURRENT_BINARY_DIR}/${name}.rc)
  configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/program.rc.in ${rc} @ONLY)
  target_sources(${target} PRIVATE ${rc})
  set_source_files_properties(${rc} PROPERTIES OBJECT_DEPENDS ${GLIMMERLY_MANIFEST})
endfunction()
