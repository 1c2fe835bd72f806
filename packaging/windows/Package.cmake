# The Windows release archive: both programs and a short readme in Russian and in English,
#   cpack -G ZIP    (in the Windows build folder: quorvex-<version>-win64.zip)
# The readmes are kept here in UTF-8 with LF; the archive gets them with CR LF and a byte-order
# mark, so that Notepad of any Windows shows them right.
set(readmes "")
foreach(language ru en)
  file(READ ${CMAKE_CURRENT_LIST_DIR}/README-${language}.txt text)
  string(CONFIGURE "${text}" text @ONLY)
  string(REPLACE "\n" "\r\n" text "${text}")
  string(ASCII 239 187 191 mark)
  file(WRITE ${PROJECT_BINARY_DIR}/packaging/README-${language}.txt "${mark}${text}")
  list(APPEND readmes ${PROJECT_BINARY_DIR}/packaging/README-${language}.txt)
endforeach()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
  ${CMAKE_CURRENT_LIST_DIR}/README-ru.txt ${CMAKE_CURRENT_LIST_DIR}/README-en.txt)
install(FILES ${readmes} DESTINATION .)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME quorvex)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
# The name of the archive and of the installer beside it (CPack leaves its own variable naming
# the source package).
set(QUORVEX_RELEASE_NAME quorvex-${PROJECT_VERSION}-win64)
set(CPACK_PACKAGE_FILE_NAME ${QUORVEX_RELEASE_NAME})
# The programs without their debugging information.
set(CPACK_STRIP_FILES TRUE)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Recodes the text of Russian dBASE tables between CP866 and CP1251")
include(CPack)
