# GL, GLU and GLUT for the web build: Emscripten's GLUT and its fixed-function GL emulation, with
# the web layer's own pointer-motion handler (platform/web_glut_motion.js) and its canvas size
# (platform/web_glut_canvas.js).
foreach(library IN ITEMS OpenGL::GL OpenGL::GLU GLUT::GLUT)
  add_library(${library} INTERFACE IMPORTED)
endforeach()
set(web_motion_library ${PROJECT_SOURCE_DIR}/platform/web_glut_motion.js)
set(web_canvas_library ${PROJECT_SOURCE_DIR}/platform/web_glut_canvas.js)
set_target_properties(
  GLUT::GLUT
  PROPERTIES
    INTERFACE_LINK_OPTIONS
    "-sLEGACY_GL_EMULATION;-sENVIRONMENT=web;--js-library=${web_motion_library};--js-library=${web_canvas_library}"
)
