# The web page: the program compiled to WebAssembly and the page that holds it, index.html at
# the top of the build tree, with its manifest, icons and service worker beside it, which any
# static web server can serve (in a zip).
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

# The page's icon for a phone's home screen and the browser's install, at the sizes they ask for,
# from the program's own: its 4:3 picture on a square of the page's ground.
find_program(RSVG_CONVERT rsvg-convert)
if(NOT RSVG_CONVERT)
  message(FATAL_ERROR "The web page's icons need rsvg-convert: install librsvg2-bin")
endif()
set(web_icons)
foreach(size IN ITEMS 192 512)
  math(EXPR picture_height "${size} * 3 / 4")
  math(EXPR band "(${size} - ${picture_height}) / 2")
  set(icon ${CMAKE_BINARY_DIR}/icon-${size}.png)
  add_custom_command(
    OUTPUT ${icon}
    COMMAND
      ${RSVG_CONVERT} --width ${size} --height ${picture_height} --page-width ${size} --page-height
      ${size} --top ${band} --background-color "#202020" --output ${icon}
      ${PROJECT_SOURCE_DIR}/packaging/linux/veltrand.svg
    DEPENDS ${PROJECT_SOURCE_DIR}/packaging/linux/veltrand.svg
    COMMENT "Drawing the web page's ${size} px icon"
    VERBATIM)
  list(APPEND web_icons ${icon})
endforeach()
set(web_manifest ${CMAKE_BINARY_DIR}/manifest.webmanifest)
configure_file(${PROJECT_SOURCE_DIR}/platform/web_manifest.webmanifest ${web_manifest} COPYONLY)

# The service worker that keeps the page's files for a visit offline, with their version in it.
set(web_worker ${CMAKE_BINARY_DIR}/service-worker.js)
set(web_kept_files ${web_page} ${web_manifest} ${web_icons})
add_custom_command(
  OUTPUT ${web_worker}
  COMMAND
    ${CMAKE_COMMAND} -DWORKER=${PROJECT_SOURCE_DIR}/platform/web_service_worker.js
    "-DFILES=${web_kept_files}" -DOUTPUT=${web_worker} -P
    ${PROJECT_SOURCE_DIR}/cmake/web_service_worker.cmake
  DEPENDS ${PROJECT_SOURCE_DIR}/platform/web_service_worker.js ${web_kept_files}
          ${PROJECT_SOURCE_DIR}/cmake/web_service_worker.cmake
  COMMENT "Writing the web page's service worker"
  VERBATIM)
add_custom_target(web_page ALL DEPENDS ${web_kept_files} ${web_worker})
install(FILES ${web_kept_files} ${web_worker} DESTINATION .)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_FILE_NAME veltrand-${PROJECT_VERSION}-web)
include(CPack)
