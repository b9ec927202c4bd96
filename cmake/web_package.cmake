# The web page: the program compiled to WebAssembly and the page that holds it, index.html at
# the top of the build tree, one file that any static web server can serve (in a zip).
set(web_start_script ${PROJECT_SOURCE_DIR}/platform/web_start.js)
set_target_properties(veltrand PROPERTIES SUFFIX .js LINK_DEPENDS
                                                     "${web_layer_libraries};${web_start_script}")
# The program draws in the context that the page's script made when it checked for WebGL. Its
# script is a factory (MODULARIZE) that its last lines (platform/web_start.js) call only where
# the page's script, before it in the same script element, made that context, so that the page
# can hold the program and a browser without WebGL never runs it; the page's script hands it its
# module's bytes, which the page holds too (Emscripten's own SINGLE_FILE would fetch them from a
# data: address).
target_link_options(veltrand PRIVATE -sGL_PREINITIALIZED_CONTEXT -sMODULARIZE
                    -sEXPORT_NAME=startVeltrand --extern-post-js=${web_start_script})
# Emscripten turns on every WebGL extension it knows as it takes the context over, forty calls
# that cost 110 to 150 ms in Chromium here before the first frame; the program needs none.
target_link_options(veltrand PRIVATE -sGL_SUPPORT_AUTOMATIC_ENABLE_EXTENSIONS=0)
# The module is 1 KB: compiled at once, in the task that starts the program, it costs a
# millisecond, where compiling it apart let the program's start wait for another task.
target_link_options(veltrand PRIVATE -sWASM_ASYNC_COMPILATION=0)

set(web_page ${CMAKE_BINARY_DIR}/index.html)
set(web_page_sources ${PROJECT_SOURCE_DIR}/platform/web_index.html
                     ${PROJECT_SOURCE_DIR}/platform/web_page.js)
add_custom_command(
  OUTPUT ${web_page}
  COMMAND
    ${CMAKE_COMMAND} -DPAGE=${PROJECT_SOURCE_DIR}/platform/web_index.html
    -DPAGE_SCRIPT=${PROJECT_SOURCE_DIR}/platform/web_page.js -DPROGRAM=$<TARGET_FILE:veltrand>
    -DMODULE=${CMAKE_BINARY_DIR}/veltrand.wasm -DOUTPUT=${web_page} -P
    ${PROJECT_SOURCE_DIR}/cmake/web_inline_page.cmake
  DEPENDS veltrand ${web_page_sources} ${PROJECT_SOURCE_DIR}/cmake/web_inline_page.cmake
  COMMENT "Writing the web page, its scripts inline")
add_custom_target(web_page ALL DEPENDS ${web_page})
install(FILES ${web_page} DESTINATION .)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_FILE_NAME veltrand-${PROJECT_VERSION}-web)
include(CPack)
