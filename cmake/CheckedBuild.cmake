# Checked builds, with clang 14 (tools/test-sanitize builds both):
#   QUORVEX_SANITIZE  everything built with AddressSanitizer and UndefinedBehaviorSanitizer; any
#                     error either finds ends the program;
#   QUORVEX_FUZZ      the fuzz targets of tests/fuzz/ too (libFuzzer), the sanitizers with them,
#                     and everything built with the coverage that guides the fuzzer.
option(QUORVEX_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer, their errors fatal" OFF)
option(QUORVEX_FUZZ "Build the fuzz targets (libFuzzer, clang), with the sanitizers" OFF)

if(QUORVEX_FUZZ AND NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  message(FATAL_ERROR "QUORVEX_FUZZ needs clang's libFuzzer: configure with -DCMAKE_CXX_COMPILER=clang++")
endif()
if(QUORVEX_FUZZ AND DEFINED BUILD_TESTING AND NOT BUILD_TESTING)
  message(FATAL_ERROR "QUORVEX_FUZZ builds the fuzz targets with the tests: leave BUILD_TESTING on")
endif()
if((QUORVEX_SANITIZE OR QUORVEX_FUZZ) AND WIN32)
  message(FATAL_ERROR "The sanitizers and the fuzz targets are built on Linux only")
endif()

if(QUORVEX_SANITIZE OR QUORVEX_FUZZ)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()
if(QUORVEX_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()
