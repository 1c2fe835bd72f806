# The Windows installer beside the release archive, a Windows Installer package built by Debian's
# wixl and msibuild (packages wixl and msitools):
#   cmake --build . --target installer    (in the Windows build folder: package/quorvex-<version>-win64.msi)
# It installs the files of the release archive, byte for byte, into "Program Files\Quorvex",
# with a Start-menu shortcut and the folder on the system PATH; the archive is made first where
# it is missing or older than the programs. Included after Package.cmake, whose names it takes.
# wixl has no Environment table and no inclusive version bound: msibuild adds the one and mends
# the other in the package wixl writes.

# Kept for every version: it tells Windows Installer that two packages are one program.
set(QUORVEX_UPGRADE_CODE "{2C1A5A4E-430A-4B67-BE64-B111E4F9B3EC}")

set(installer_dir ${PROJECT_BINARY_DIR}/packaging/installer)
set(installer ${PROJECT_BINARY_DIR}/package/${QUORVEX_RELEASE_NAME}.msi)
set(archive ${PROJECT_BINARY_DIR}/package/${QUORVEX_RELEASE_NAME}.zip)
find_program(QUORVEX_WIXL wixl)
find_program(QUORVEX_MSIBUILD msibuild)
if(NOT QUORVEX_WIXL OR NOT QUORVEX_MSIBUILD)
  add_custom_target(installer
    COMMAND ${CMAKE_COMMAND} -E echo "The installer needs wixl and msibuild: apt-get install wixl msitools"
    COMMAND ${CMAKE_COMMAND} -E false)
  return()
endif()

# The program's icon, from the images of its icon resource.
get_directory_property(icon_images DIRECTORY ${PROJECT_SOURCE_DIR}/app/windows DEFINITION icons)
if(NOT icon_images)
  message(FATAL_ERROR "Installer.cmake: app/windows names no icon images")
endif()
add_custom_command(OUTPUT ${installer_dir}/quorvex.ico
  COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/ico.sh ${installer_dir}/quorvex.ico ${icon_images}
  DEPENDS ${CMAKE_CURRENT_LIST_DIR}/ico.sh ${icon_images}
  VERBATIM)

# The install folder first on the system PATH, taken off at uninstall: "=" sets it at install,
# "-" removes it at uninstall, "*" names the system's variable, [~] stands for its old value.
# (Wine takes an entry put last off without the ";" before it; one put first leaves none.)
string(JOIN "\n" environment
  "Environment\tName\tValue\tComponent_"
  "s72\tl255\tL255\ts72"
  "Environment\tEnvironment"
  "Path\t=-*Path\t[INSTALLDIR];[~]\tCli"
  "")
file(CONFIGURE OUTPUT ${installer_dir}/Environment.idt CONTENT "${environment}")

# The older versions' bound made inclusive (attribute 512 beside 1, migrate features): Windows
# Installer compares only the first three parts of a version, so without it a package whose
# version differs in the fourth part only would be installed beside the one it replaces.
set(older "`ActionProperty` = 'WIX_UPGRADE_DETECTED'")
set(older_row "('${QUORVEX_UPGRADE_CODE}', '${PROJECT_VERSION}', 513, 'WIX_UPGRADE_DETECTED')")

add_custom_command(OUTPUT ${archive}
  COMMAND ${CMAKE_CPACK_COMMAND} -G ZIP --config ${PROJECT_BINARY_DIR}/CPackConfig.cmake -B ${PROJECT_BINARY_DIR}/package
  DEPENDS quorvex quorvex-cli ${readmes}
  COMMENT "Packing the release archive ${archive}"
  VERBATIM)

add_custom_command(OUTPUT ${installer}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${QUORVEX_RELEASE_NAME}
  COMMAND ${CMAKE_COMMAND} -E tar xf ${archive}
  COMMAND ${QUORVEX_WIXL} --arch x64 --output ${installer}.part
          -D Version=${PROJECT_VERSION} -D UpgradeCode=${QUORVEX_UPGRADE_CODE}
          -D "Summary=${CPACK_PACKAGE_DESCRIPTION_SUMMARY}" -D Stage=${QUORVEX_RELEASE_NAME} -D Icon=quorvex.ico
          ${CMAKE_CURRENT_LIST_DIR}/Quorvex.wxs
  COMMAND ${QUORVEX_MSIBUILD} ${installer}.part -i ${installer_dir}/Environment.idt
  COMMAND ${QUORVEX_MSIBUILD} ${installer}.part -q "DELETE FROM `Upgrade` WHERE ${older}"
  COMMAND ${QUORVEX_MSIBUILD} ${installer}.part
          -q "INSERT INTO `Upgrade` (`UpgradeCode`, `VersionMax`, `Attributes`, `ActionProperty`) VALUES ${older_row}"
  COMMAND ${CMAKE_COMMAND} -E rename ${installer}.part ${installer}
  WORKING_DIRECTORY ${installer_dir}
  DEPENDS ${archive} ${CMAKE_CURRENT_LIST_DIR}/Quorvex.wxs ${installer_dir}/quorvex.ico ${installer_dir}/Environment.idt
  COMMENT "Building the installer ${installer}"
  VERBATIM)
add_custom_target(installer DEPENDS ${installer})
