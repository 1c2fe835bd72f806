# Win32-only tests: the system's own code-page conversion, sharing, devices, attributes, the
# work log's place and bytes, and Notepad's command line.
add_executable(quorvex_stand_in_notepad win32/StandInNotepad.cpp)
add_executable(quorvex_win32_tests
  win32/CodePagesAgainstSystemTest.cpp
  win32/Win32FilesTest.cpp
  win32/Win32ServicesTest.cpp)
target_link_libraries(quorvex_win32_tests PRIVATE quorvex_test_support GTest::gtest_main)
add_dependencies(quorvex_win32_tests quorvex_stand_in_notepad)
target_compile_definitions(quorvex_win32_tests PRIVATE
  QUORVEX_STAND_IN_NOTEPAD="${QUORVEX_HOST}$<TARGET_FILE:quorvex_stand_in_notepad>")
quorvex_add_gtest(quorvex_win32_tests)
