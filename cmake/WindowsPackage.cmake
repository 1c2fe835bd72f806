# The Windows release archive, quorvex-<version>-win64.zip: the programs (installed by their own
# build files into the archive's top folder) and the two readmes.
#   cpack -G ZIP --config build-windows/CPackConfig.cmake
install(FILES res/windows/README.ru.txt res/windows/README.en.txt DESTINATION .)
set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME quorvex)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_FILE_NAME quorvex-${PROJECT_VERSION}-win64)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
