# The web page: the program compiled to WebAssembly and the page that holds it, index.html at
# the top of the build tree, one file that any static web server can serve (in a zip).
set_target_properties(veltrand PROPERTIES SUFFIX .js LINK_DEPENDS "${web_layer_libraries}")
# The program draws in the context that the page's script made when it checked for WebGL. Its
# script is a factory (MODULARIZE) that the page's script runs only where it made that context,
# so that the page can hold the program and a browser without WebGL never runs it; the page's
# script hands it its module's bytes, which the page holds too (Emscripten's own SINGLE_FILE would
# fetch them from a data: address).
target_link_options(veltrand PRIVATE -sGL_PREINITIALIZED_CONTEXT -sMODULARIZE
                    -sEXPORT_NAME=startVeltrand)
# Emscripten turns on every WebGL extension it knows as it takes the context over, forty calls
# that cost 110 to 150 ms in Chromium here before the first frame; the program needs none.
target_link_options(veltrand PRIVATE -sGL_SUPPORT_AUTOMATIC_ENABLE_EXTENSIONS=0)
# The module is 1 KB: compiled at once, in the task that starts the program, it costs a
# millisecond, where compiling it apart let the program's start wait for another task.
target_link_options(veltrand PRIVATE -sWASM_ASYNC_COMPILATION=0)

set(web_page ${CMAKE_BINARY_DIR}/index.html)
# The script right after the canvas, which makes the program's context, and the page's own script
# at the end of the page.
set(web_context_scripts ${PROJECT_SOURCE_DIR}/platform/web_program_context.js)
set(web_page_scripts ${PROJECT_SOURCE_DIR}/platform/web_page.js)
add_custom_command(
  OUTPUT ${web_page}
  COMMAND
    ${CMAKE_COMMAND} -DPAGE=${PROJECT_SOURCE_DIR}/platform/web_index.html
    "-DCONTEXT_SCRIPTS=${web_context_scripts}" "-DPAGE_SCRIPTS=${web_page_scripts}"
    -DPROGRAM=$<TARGET_FILE:veltrand> -DMODULE=${CMAKE_BINARY_DIR}/veltrand.wasm
    -DOUTPUT=${web_page} -P ${PROJECT_SOURCE_DIR}/cmake/web_inline_page.cmake
  DEPENDS veltrand ${PROJECT_SOURCE_DIR}/platform/web_index.html ${web_context_scripts}
          ${web_page_scripts} ${PROJECT_SOURCE_DIR}/cmake/web_inline_page.cmake
  COMMENT "Writing the web page, its scripts inline"
  VERBATIM)
add_custom_target(web_page ALL DEPENDS ${web_page})
install(FILES ${web_page} DESTINATION .)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_FILE_NAME veltrand-${PROJECT_VERSION}-web)
include(CPack)
