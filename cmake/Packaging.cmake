# The Debian package of everything the build installs: `cpack -G DEB` in the build folder
# writes quorvex_VERSION_ARCH.deb, which `apt install ./quorvex_....deb` installs on Debian 12.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quorvex)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Quorvex")
set(CPACK_PACKAGE_CONTACT "Quorvex <quorvex@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "recodes dBASE tables between DOS (CP866) and Windows (CP1251)")
set(CPACK_PACKAGE_DESCRIPTION
  "Quorvex recodes the text fields of Russian-language dBASE tables (.dbf) in place, between the\n\
DOS code page (CP866) and the Windows code page (CP1251): one table, or every table under a\n\
folder. It reports which tables were converted, needed no conversion, or could not be\n\
converted. The package holds the desktop program (quorvex) and the batch front end\n\
(quorvex-cli).")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries the programs link, as dpkg-shlibdeps finds them (Qt's X connection comes with
# libqt6gui6); xdg-open is the last of the editors tried for the work log.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
include(CPack)
