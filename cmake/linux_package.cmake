# The Linux install and its Debian package: the program, its manual page, desktop entry, icon,
# AppStream metainfo, copyright file and changelog. The package's dependencies are worked out from
# the libraries the program links.
include(GNUInstallDirs)
set(linux_packaging ${PROJECT_SOURCE_DIR}/packaging/linux)
set(linux_doc ${CMAKE_INSTALL_DATAROOTDIR}/doc/veltrand)

# Debian keeps manual pages and changelogs compressed, without a time stamp.
function(install_compressed source destination name)
  set(compressed ${CMAKE_BINARY_DIR}/packaging/${name}.gz)
  file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/packaging)
  execute_process(COMMAND gzip -9nc ${source} OUTPUT_FILE ${compressed} COMMAND_ERROR_IS_FATAL ANY)
  install(FILES ${compressed} DESTINATION ${destination})
endfunction()

install(TARGETS veltrand RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install_compressed(${linux_packaging}/veltrand.1 ${CMAKE_INSTALL_MANDIR}/man1 veltrand.1)
install_compressed(${linux_packaging}/changelog ${linux_doc} changelog)
install(FILES ${linux_packaging}/copyright DESTINATION ${linux_doc})
install(FILES ${linux_packaging}/veltrand.desktop
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/applications)
install(FILES ${linux_packaging}/veltrand.svg
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor/scalable/apps)
install(FILES ${linux_packaging}/invalid.veltrand.Veltrand.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/metainfo)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME veltrand)
set(CPACK_PACKAGE_CONTACT "Veltrand developers <dev@veltrand.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "square falling down a window, its speed set by a slider")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "A small interactive graphics program: a yellow square falls down a blue
640 by 480 window and starts again at the top once it has left the bottom
edge. The red bar on the right is a slider whose height sets the falling
speed, and the keys y, g and r paint the square yellow, green or red.")
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES TRUE)
include(CPack)
