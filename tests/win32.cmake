# Win32-only tests: the system's own code-page conversion, sharing, devices, attributes, the
# work log's place and bytes, and Notepad's command line.
add_executable(quorvex_win32_tests
  win32/CodePagesAgainstSystemTest.cpp
  win32/Win32FilesTest.cpp
  win32/Win32ServicesTest.cpp)
target_link_libraries(quorvex_win32_tests PRIVATE quorvex_test_support GTest::gtest_main)
quorvex_add_gtest(quorvex_win32_tests)

# The desktop program's job progress and stop: its real windows in this process, a person
# played by a hook and a thread.
add_executable(quorvex_win32_gui_tests win32/JobProgressTest.cpp windows/gui/WindowProbe.cpp)
target_include_directories(quorvex_win32_gui_tests PRIVATE windows/gui)
target_link_libraries(quorvex_win32_gui_tests PRIVATE quorvex_win32_gui quorvex_test_support GTest::gtest_main)
quorvex_add_gtest(quorvex_win32_gui_tests)
# Wine's own texts in English, its code pages still 1251 and 866: the buttons the program shows
# must be Russian all the same.
set_tests_properties(quorvex_win32_gui_tests PROPERTIES
  ENVIRONMENT "LC_ALL=;LC_CTYPE=ru_RU.UTF-8;LC_MESSAGES=en_US.UTF-8")

# The programs of the release, self-contained (the desktop program's layer adds quorvex to the
# list when it is built before the tests).
set(QUORVEX_WINDOWS_PROGRAMS $<TARGET_FILE:quorvex-cli>)
if(TARGET quorvex)
  list(APPEND QUORVEX_WINDOWS_PROGRAMS $<TARGET_FILE:quorvex>)
endif()
add_test(NAME win32.ImportsOnlyWindowsDlls
  COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/win32/check-imports.sh ${CMAKE_OBJDUMP} ${QUORVEX_WINDOWS_PROGRAMS})

# Links that the host makes (Wine shows its symbolic links and hard links as Windows does).
if(CMAKE_CROSSCOMPILING_EMULATOR)
  add_test(NAME win32.LinksAreFollowedOnce
    COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/win32/links-check.sh ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:quorvex-cli>)
endif()
