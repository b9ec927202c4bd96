# GL, GLU and GLUT for the web build: Emscripten's GLUT and WebGL, with the web layer's own
# fixed-function calls (platform/web_gl_fixed_function.js), pointer-motion handler
# (platform/web_glut_motion.js), main loop (platform/web_glut_main_loop.js) and canvas size
# (platform/web_glut_canvas.js).
foreach(library IN ITEMS OpenGL::GL OpenGL::GLU GLUT::GLUT)
  add_library(${library} INTERFACE IMPORTED)
endforeach()
set(web_layer_libraries
    ${PROJECT_SOURCE_DIR}/platform/web_gl_fixed_function.js
    ${PROJECT_SOURCE_DIR}/platform/web_glut_motion.js
    ${PROJECT_SOURCE_DIR}/platform/web_glut_main_loop.js
    ${PROJECT_SOURCE_DIR}/platform/web_glut_canvas.js)
list(TRANSFORM web_layer_libraries PREPEND --js-library= OUTPUT_VARIABLE web_layer_library_options)
set_target_properties(GLUT::GLUT PROPERTIES INTERFACE_LINK_OPTIONS
                                            "-sENVIRONMENT=web;${web_layer_library_options}")
