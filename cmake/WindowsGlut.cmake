# GLUT for the Windows build. Debian has no freeglut for MinGW, so the build compiles against the
# GLUT header of Debian's freeglut3-dev, staged alone into the build tree, and links an import
# library for freeglut.dll made from freeglut.def. The header itself binds glutInit and
# glutCreateWindow to the entry points that take the run-time's exit.
find_path(host_glut_include GL/freeglut_std.h PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH NO_DEFAULT_PATH REQUIRED)

set(staged_glut_include ${CMAKE_BINARY_DIR}/glut-include)
file(COPY ${host_glut_include}/GL/glut.h ${host_glut_include}/GL/freeglut_std.h
     DESTINATION ${staged_glut_include}/GL)

set(freeglut_import_library ${CMAKE_BINARY_DIR}/libfreeglut.dll.a)
add_custom_command(
  OUTPUT ${freeglut_import_library}
  COMMAND ${CMAKE_DLLTOOL} --kill-at --input-def ${CMAKE_CURRENT_LIST_DIR}/freeglut.def
          --dllname freeglut.dll --output-lib ${freeglut_import_library}
  DEPENDS ${CMAKE_CURRENT_LIST_DIR}/freeglut.def
  COMMENT "Making the import library for freeglut.dll"
)
add_custom_target(freeglut_import_library DEPENDS ${freeglut_import_library})

add_library(GLUT::GLUT UNKNOWN IMPORTED)
set_target_properties(GLUT::GLUT PROPERTIES
  IMPORTED_LOCATION ${freeglut_import_library}
  INTERFACE_INCLUDE_DIRECTORIES ${staged_glut_include}
)
