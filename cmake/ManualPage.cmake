# A program's manual page, res/NAME.1 with the project's version put into its header, compressed
# as Debian keeps manual pages and installed into section 1:
#   quorvex_manual_page(NAME)
include(GNUInstallDirs)
find_program(GZIP gzip REQUIRED)
function(quorvex_manual_page name)
  set(page ${CMAKE_CURRENT_BINARY_DIR}/${name}.1)
  configure_file(${PROJECT_SOURCE_DIR}/res/${name}.1 ${page} @ONLY)
  set(manual ${page}.gz)
  add_custom_command(OUTPUT ${manual}
    COMMAND ${GZIP} -9nc ${page} > ${manual}
    DEPENDS ${page}
    VERBATIM)
  add_custom_target(${name}-manual ALL DEPENDS ${manual})
  install(FILES ${manual} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endfunction()
