# The Linux install and its Debian package; the package's dependencies are worked out from the
# libraries the program links.
include(GNUInstallDirs)
install(TARGETS veltrand RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME veltrand)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "A square falls down a window; a slider sets its speed")
set(CPACK_PACKAGE_CONTACT "Veltrand developers <dev@veltrand.invalid>")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
include(CPack)
