# The resources of a Windows program (packaging/windows/program.rc.in): its
# manifest (long paths, the screen's own pixels, today's controls), its
# version, and its icon.

# The icon is the program's own drawing (src/app/program_icon.cpp), made at
# build time by a small generator compiled for the build machine; without a
# compiler for it the programs go without an icon of their own.
find_program(GLIMMERLY_HOST_CXX NAMES c++ g++ clang++)
set(GLIMMERLY_WINDOWS_ICON "")
if(GLIMMERLY_HOST_CXX)
  set(host ${CMAKE_BINARY_DIR}/host)
  set(generator ${host}/glimmerly-icon)
  set(GLIMMERLY_WINDOWS_ICON ${host}/glimmerly.ico)
  # Its PNG images come from the build machine's libpng (libpng-dev).
  set(generator_sources ${PROJECT_SOURCE_DIR}/packaging/make_icon.cpp
      ${PROJECT_SOURCE_DIR}/src/app/program_icon.cpp)
  add_custom_command(OUTPUT ${generator}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${host}
    COMMAND ${GLIMMERLY_HOST_CXX} -std=c++17 -O2 -I${PROJECT_SOURCE_DIR}/src
            ${generator_sources} -lpng -o ${generator}
    DEPENDS ${generator_sources} VERBATIM)
  add_custom_command(OUTPUT ${GLIMMERLY_WINDOWS_ICON}
    COMMAND ${generator} --ico ${GLIMMERLY_WINDOWS_ICON}
    DEPENDS ${generator} VERBATIM)
  add_custom_target(glimmerly-windows-icon DEPENDS ${GLIMMERLY_WINDOWS_ICON})
endif()

# Adds the resources to `target`, named and described for it.
function(glimmerly_windows_resources target name description)
  set(GLIMMERLY_MANIFEST ${PROJECT_SOURCE_DIR}/packaging/windows/glimmerly.manifest)
  set(GLIMMERLY_RC_NAME ${name})
  set(GLIMMERLY_RC_DESCRIPTION ${description})
  set(depends ${GLIMMERLY_MANIFEST})
  set(GLIMMERLY_RC_ICON "")
  if(GLIMMERLY_WINDOWS_ICON)
    # Resource 10000, the id the program's windows know its icon by.
    set(GLIMMERLY_RC_ICON "10000 ICON \"${GLIMMERLY_WINDOWS_ICON}\"")
    list(APPEND depends ${GLIMMERLY_WINDOWS_ICON})
    add_dependencies(${target} glimmerly-windows-icon)
  endif()
  set(rc ${CMAKE_CURRENT_BINARY_DIR}/${name}.rc)
  configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/program.rc.in ${rc} @ONLY)
  target_sources(${target} PRIVATE ${rc})
  set_source_files_properties(${rc} PROPERTIES OBJECT_DEPENDS "${depends}")
endfunction()
