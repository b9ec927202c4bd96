# GL, GLU and GLUT for the web build: Emscripten's GLUT and its fixed-function GL emulation, with
# the web layer's own pointer-motion handler (platform/web_glut_motion.js), main loop
# (platform/web_glut_main_loop.js) and canvas size (platform/web_glut_canvas.js).
foreach(library IN ITEMS OpenGL::GL OpenGL::GLU GLUT::GLUT)
  add_library(${library} INTERFACE IMPORTED)
endforeach()
set(web_glut_libraries
    ${PROJECT_SOURCE_DIR}/platform/web_glut_motion.js
    ${PROJECT_SOURCE_DIR}/platform/web_glut_main_loop.js
    ${PROJECT_SOURCE_DIR}/platform/web_glut_canvas.js)
list(TRANSFORM web_glut_libraries PREPEND --js-library= OUTPUT_VARIABLE web_glut_library_options)
set_target_properties(
  GLUT::GLUT PROPERTIES INTERFACE_LINK_OPTIONS
                        "-sLEGACY_GL_EMULATION;-sENVIRONMENT=web;${web_glut_library_options}")
