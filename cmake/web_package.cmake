# The web page: the program compiled to WebAssembly and the page that holds it, index.html at
# the top of the build tree, with its manifest, icons and service worker beside it, which any
# static web server can serve (in a zip).
# The program is a WebAssembly module on its own, a WASI command, with no script of Emscripten's:
# the page's script starts it (platform/web_program.js), with the GL and GLUT calls it imports.
# Those calls are left for the page to give: one that the page's script lacks stops the module's
# start, with the call's name.
set_target_properties(veltrand PROPERTIES SUFFIX .wasm)
target_link_options(veltrand PRIVATE -sERROR_ON_UNDEFINED_SYMBOLS=0 -sWARN_ON_UNDEFINED_SYMBOLS=0)

set(web_page ${CMAKE_BINARY_DIR}/index.html)
# The program's scripts, its GL, GLUT and start, and the page's own script at the end of the page,
# which makes the program's context and starts it.
set(web_program_scripts
    ${PROJECT_SOURCE_DIR}/platform/web_gl_fixed_function.js
    ${PROJECT_SOURCE_DIR}/platform/web_glut.js ${PROJECT_SOURCE_DIR}/platform/web_program.js)
set(web_page_scripts ${PROJECT_SOURCE_DIR}/platform/web_program_context.js
                     ${PROJECT_SOURCE_DIR}/platform/web_page.js)
add_custom_command(
  OUTPUT ${web_page}
  COMMAND
    ${CMAKE_COMMAND} -DPAGE=${PROJECT_SOURCE_DIR}/platform/web_index.html
    "-DPROGRAM_SCRIPTS=${web_program_scripts}" "-DPAGE_SCRIPTS=${web_page_scripts}"
    -DMODULE=$<TARGET_FILE:veltrand> -DOUTPUT=${web_page} -P
    ${PROJECT_SOURCE_DIR}/cmake/web_inline_page.cmake
  DEPENDS veltrand ${PROJECT_SOURCE_DIR}/platform/web_index.html ${web_program_scripts}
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
