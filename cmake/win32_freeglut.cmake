# GLUT for the Windows builds: freeglut cross-built with this build's MinGW-w64 toolchain from
# Debian's own freeglut source package, the version that the Linux build uses. It is fetched and
# built once per build tree, at the first configure. The program links its import library and
# ships its DLL beside the program; its GLUT header binds glutInit and glutCreateWindow to the
# entry points that take the run-time's exit.
set(freeglut_root ${CMAKE_BINARY_DIR}/freeglut)
set(freeglut_prefix ${freeglut_root}/install)
set(freeglut_dll ${freeglut_prefix}/bin/libfreeglut.dll)
set(freeglut_licence ${freeglut_root}/source/COPYING)

# Runs one step of the freeglut build with its output in a log, shown only if it fails.
function(freeglut_step what)
  set(log ${freeglut_root}/${what}.log)
  execute_process(COMMAND ${ARGN} OUTPUT_FILE ${log} ERROR_FILE ${log} RESULT_VARIABLE failed)
  if(failed)
    file(READ ${log} output)
    message(FATAL_ERROR "freeglut for Windows: ${what} failed:\n${output}")
  endif()
endfunction()

if(NOT EXISTS ${freeglut_dll})
  execute_process(COMMAND dpkg-query -W -f=\${source:Version} freeglut3-dev
                  OUTPUT_VARIABLE freeglut_version COMMAND_ERROR_IS_FATAL ANY)
  message(STATUS "Building freeglut ${freeglut_version} for Windows from Debian's source package")
  file(MAKE_DIRECTORY ${freeglut_root})
  freeglut_step(fetch bash ${CMAKE_CURRENT_LIST_DIR}/fetch_debian_source.sh freeglut ${freeglut_version} ${freeglut_root})
  freeglut_step(configure ${CMAKE_COMMAND} -S ${freeglut_root}/source -B ${freeglut_root}/build
    -G ${CMAKE_GENERATOR} -DCMAKE_TOOLCHAIN_FILE=${CMAKE_TOOLCHAIN_FILE} -DCMAKE_BUILD_TYPE=Release
    -DCMAKE_SHARED_LINKER_FLAGS_RELEASE=-s -DCMAKE_INSTALL_PREFIX=${freeglut_prefix}
    -DCMAKE_C_FLAGS=-ffile-prefix-map=${freeglut_root}/=
    -DFREEGLUT_BUILD_DEMOS=OFF -DFREEGLUT_BUILD_STATIC_LIBS=OFF)
  freeglut_step(build ${CMAKE_COMMAND} --build ${freeglut_root}/build --parallel)
  freeglut_step(install ${CMAKE_COMMAND} --install ${freeglut_root}/build)
  # freeglut installs glut.h only where it replaces GLUT; the program includes it by that name.
  file(COPY ${freeglut_root}/source/include/GL/glut.h DESTINATION ${freeglut_prefix}/include/GL)
  file(WRITE ${freeglut_root}/version ${freeglut_version})
endif()
file(READ ${freeglut_root}/version freeglut_version)

add_library(GLUT::GLUT SHARED IMPORTED)
set_target_properties(GLUT::GLUT PROPERTIES
  IMPORTED_LOCATION ${freeglut_dll}
  IMPORTED_IMPLIB ${freeglut_prefix}/lib/libfreeglut.dll.a
  INTERFACE_INCLUDE_DIRECTORIES ${freeglut_prefix}/include
)
