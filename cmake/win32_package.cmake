# The Windows release: a zip that unpacks into one folder which runs on a Windows with nothing
# installed: the program, freeglut's DLL, both licences and a short README, with Windows line ends.
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  set(windows_flavour win64)
else()
  set(windows_flavour win32)
endif()

install(TARGETS veltrand RUNTIME DESTINATION .)
install(IMPORTED_RUNTIME_ARTIFACTS GLUT::GLUT RUNTIME DESTINATION . LIBRARY DESTINATION .)

set(windows_text ${CMAKE_BINARY_DIR}/windows-text)
configure_file(packaging/windows/README.txt ${windows_text}/README.txt @ONLY NEWLINE_STYLE CRLF)
# The licences as they stand, only with Windows line ends.
foreach(licence IN ITEMS "LICENSE;LICENSE.txt" "${freeglut_licence};LICENSE-freeglut.txt")
  list(GET licence 0 source)
  list(GET licence 1 name)
  file(READ ${source} text)
  string(REPLACE "\n" "\r\n" text "${text}")
  file(WRITE ${windows_text}/${name} "${text}")
endforeach()
install(FILES ${windows_text}/README.txt ${windows_text}/LICENSE.txt
              ${windows_text}/LICENSE-freeglut.txt DESTINATION .)

set(CPACK_GENERATOR ZIP)
set(CPACK_STRIP_FILES TRUE)
set(CPACK_PACKAGE_FILE_NAME veltrand-${PROJECT_VERSION}-${windows_flavour})
include(CPack)
