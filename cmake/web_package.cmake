# The web page: the program compiled to WebAssembly, with the web layer's glRectf, beside its
# page and the page's script at the top of the build tree, and a zip of the four that any static
# web server can serve.
target_sources(veltrand PRIVATE platform/web_rect.cpp)
set_target_properties(veltrand PROPERTIES SUFFIX .js LINK_DEPENDS
                                                     "${web_motion_library};${web_canvas_library}")
# The program draws in the context that the page's script made when it checked for WebGL.
target_link_options(veltrand PRIVATE -sGL_PREINITIALIZED_CONTEXT)

set(web_script veltrand.js)
set(web_module veltrand.wasm)
set(web_page_script page.js)
configure_file(platform/web_index.html ${CMAKE_BINARY_DIR}/index.html @ONLY)
configure_file(platform/web_page.js ${CMAKE_BINARY_DIR}/${web_page_script} COPYONLY)
install(FILES ${CMAKE_BINARY_DIR}/index.html ${CMAKE_BINARY_DIR}/${web_page_script}
              ${CMAKE_BINARY_DIR}/${web_script} ${CMAKE_BINARY_DIR}/${web_module} DESTINATION .)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_FILE_NAME veltrand-${PROJECT_VERSION}-web)
include(CPack)
