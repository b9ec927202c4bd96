# GL, GLU and GLUT for the web build: the page's script gives the program the calls it makes
# (platform/web_gl_fixed_function.js and platform/web_glut.js), so the module imports them all.
foreach(library IN ITEMS OpenGL::GL OpenGL::GLU GLUT::GLUT)
  add_library(${library} INTERFACE IMPORTED)
endforeach()
