# GL, GLU and GLUT for the web build: Emscripten's GLUT and its fixed-function GL emulation, with
# the web layer's own pointer-motion handler (platform/web_glut_motion.js).
foreach(library IN ITEMS OpenGL::GL OpenGL::GLU GLUT::GLUT)
  add_library(${library} INTERFACE IMPORTED)
endforeach()
set(web_motion_library ${PROJECT_SOURCE_DIR}/platform/web_glut_motion.js)
set_target_properties(
  GLUT::GLUT
  PROPERTIES INTERFACE_LINK_OPTIONS
             "-sLEGACY_GL_EMULATION;-sENVIRONMENT=web;--js-library=${web_motion_library}")
