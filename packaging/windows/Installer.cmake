# The Windows installer beside the release archive, a Windows Installer package built by Debian's
# wixl and msibuild (packages wixl and msitools):
#   cmake --build . --target installer    (in the Windows build folder: package/quorvex-<version>-win64.msi)
# It installs the files of the release archive, byte for byte, into "Program Files\Quorvex",
# with a Start-menu shortcut and the folder last on the system PATH; the archive is made first where
# it is missing or older than the programs. Included after Package.cmake, whose names it takes.
# What wixl cannot write (the Russian texts, the dialogs of an interactive install, the PATH entry,
# the inclusive version bound) MsiTables.cmake puts into the package wixl writes.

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
get_target_property(icon_images quorvex QUORVEX_ICONS)
file(MAKE_DIRECTORY ${installer_dir})
add_custom_command(OUTPUT ${installer_dir}/quorvex.ico
  COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/ico.sh ${installer_dir}/quorvex.ico ${icon_images}
  DEPENDS ${CMAKE_CURRENT_LIST_DIR}/ico.sh ${icon_images}
  VERBATIM)

file(GLOB dialog_tables ${CMAKE_CURRENT_LIST_DIR}/dialogs/*.idt)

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
          -D Stage=${QUORVEX_RELEASE_NAME} -D Icon=quorvex.ico
          ${CMAKE_CURRENT_LIST_DIR}/Quorvex.wxs
  COMMAND ${CMAKE_COMMAND} -DMSIBUILD=${QUORVEX_MSIBUILD} -DPACKAGE=${installer}.part -DWORK=${installer_dir}
          -DVERSION=${PROJECT_VERSION} -DUPGRADE_CODE=${QUORVEX_UPGRADE_CODE}
          -P ${CMAKE_CURRENT_LIST_DIR}/MsiTables.cmake
  COMMAND ${CMAKE_COMMAND} -E rename ${installer}.part ${installer}
  WORKING_DIRECTORY ${installer_dir}
  DEPENDS ${archive} ${CMAKE_CURRENT_LIST_DIR}/Quorvex.wxs ${installer_dir}/quorvex.ico
          ${CMAKE_CURRENT_LIST_DIR}/MsiTables.cmake ${CMAKE_CURRENT_LIST_DIR}/texts.tsv ${dialog_tables}
  COMMENT "Building the installer ${installer}"
  VERBATIM)
add_custom_target(installer DEPENDS ${installer})
