# End-to-end tests of quorvex-cli through the real executable.
if(TARGET quorvex-cli)
  add_executable(quorvex_cli_tests cli/CliTest.cpp)
  target_link_libraries(quorvex_cli_tests PRIVATE quorvex_test_support GTest::gtest_main)
  target_compile_definitions(quorvex_cli_tests PRIVATE QUORVEX_CLI="${QUORVEX_HOST}$<TARGET_FILE:quorvex-cli>")
  add_dependencies(quorvex_cli_tests quorvex-cli)
  # Symbolic links and FIFOs made by the test, and GDAL's ogr2ogr: POSIX only.
  quorvex_add_gtest(quorvex_cli_tests EXCLUDE_WHEN_CROSS Cli.ListSkipsLinksLeadingOutOfTheFolderAndWhatIsNoTable
                    Cli.ATableWrittenInUtf8ByOgr2ogrStaysAsItWas)
endif()

# The progress line of quorvex-cli, on a pseudo-terminal.
if(TARGET quorvex-cli AND NOT WIN32)
  add_executable(quorvex_cli_progress_tests cli/TerminalProgressTest.cpp ${PROJECT_SOURCE_DIR}/cli/TerminalProgress.cpp)
  target_include_directories(quorvex_cli_progress_tests PRIVATE ${PROJECT_SOURCE_DIR}/cli)
  target_link_libraries(quorvex_cli_progress_tests PRIVATE quorvex_core GTest::gtest_main)
  gtest_discover_tests(quorvex_cli_progress_tests DISCOVERY_TIMEOUT 60)
endif()
