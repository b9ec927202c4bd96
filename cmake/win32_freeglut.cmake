# GLUT for the Windows builds: freeglut cross-built with this build's MinGW-w64 toolchain from one
# pinned Debian source package, fetched and built once per build tree at the first configure. The
# program links its import library and ships its DLL beside the program; its GLUT header binds
# glutInit and glutCreateWindow to the entry points that take the run-time's exit.
#
# The pin is 3.4.0-1, Debian 12's freeglut: whatever release builds them, the Windows zips then
# hold freeglut built from the same source (the bytes still follow the release's MinGW-w64
# compilers). Debian 13 packages the same upstream 3.4.0; the archive's pool keeps 3.4.0-1 for as
# long as Debian 12 is served, while a newer release's revision can be gone from the mirror by
# the time a build asks for it (3.4.0-4 was). The hashes are the source files' own, checked
# after each download.
set(freeglut_version 3.4.0-1)
set(freeglut_files
    freeglut_3.4.0-1.dsc 74bbbf431dd96a8984603a6d9b1cac8ccfdfe9e2f57fee46924579f3e1a3ca78
    freeglut_3.4.0.orig.tar.gz 3c0bcb915d9b180a97edaebd011b7a1de54583a838644dcd42bb0ea0c6f3eaec
    freeglut_3.4.0-1.debian.tar.xz db5b2361e80992b155e8c4c9f57a8a152b9ce75b846dd02af64a64e1c2a2bbef)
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
  message(STATUS "Building freeglut ${freeglut_version} for Windows from Debian's source package")
  execute_process(
    COMMAND bash -c ". '${PROJECT_SOURCE_DIR}/tests/debian_release.sh' && echo \"$mirror\""
    OUTPUT_VARIABLE mirror OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  file(REMOVE_RECURSE ${freeglut_root})
  while(freeglut_files)
    list(POP_FRONT freeglut_files name sha256)
    file(DOWNLOAD ${mirror}/pool/main/f/freeglut/${name} ${freeglut_root}/download/${name}
         EXPECTED_HASH SHA256=${sha256} STATUS status)
    list(GET status 0 failed)
    if(failed)
      list(GET status 1 reason)
      message(
        FATAL_ERROR
          "freeglut for Windows: could not fetch ${mirror}/pool/main/f/freeglut/${name}: ${reason}")
    endif()
  endwhile()
  # The hashes above vouch for the files; the .dsc's own signature needs a keyring that this
  # machine need not have.
  freeglut_step(unpack dpkg-source --no-check -x
                ${freeglut_root}/download/freeglut_${freeglut_version}.dsc ${freeglut_root}/source)
  # freeglut 3.4.0 asks for CMake 2.8, whose policies CMake 4 (Debian testing's) no longer has: it
  # is configured with those of 3.5, its oldest. An older CMake has no such setting and ignores it.
  freeglut_step(
    configure
    ${CMAKE_COMMAND}
    -S
    ${freeglut_root}/source
    -B
    ${freeglut_root}/build
    -DCMAKE_POLICY_VERSION_MINIMUM=3.5
    -G
    ${CMAKE_GENERATOR}
    -DCMAKE_TOOLCHAIN_FILE=${CMAKE_TOOLCHAIN_FILE}
    -DCMAKE_BUILD_TYPE=Release
    -DCMAKE_SHARED_LINKER_FLAGS_RELEASE=-s
    -DCMAKE_INSTALL_PREFIX=${freeglut_prefix}
    -DCMAKE_C_FLAGS=-ffile-prefix-map=${freeglut_root}/=
    -DFREEGLUT_BUILD_DEMOS=OFF
    -DFREEGLUT_BUILD_STATIC_LIBS=OFF)
  freeglut_step(build ${CMAKE_COMMAND} --build ${freeglut_root}/build --parallel)
  freeglut_step(install ${CMAKE_COMMAND} --install ${freeglut_root}/build)
  # freeglut installs glut.h only where it replaces GLUT; the program includes it by that name.
  file(COPY ${freeglut_root}/source/include/GL/glut.h DESTINATION ${freeglut_prefix}/include/GL)
endif()

add_library(GLUT::GLUT SHARED IMPORTED)
set_target_properties(
  GLUT::GLUT
  PROPERTIES IMPORTED_LOCATION ${freeglut_dll} IMPORTED_IMPLIB
                                               ${freeglut_prefix}/lib/libfreeglut.dll.a
             INTERFACE_INCLUDE_DIRECTORIES ${freeglut_prefix}/include)
