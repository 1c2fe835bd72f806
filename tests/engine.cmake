# Failing file I/O for the recoding engine's tests: a probe program that recodes one table (and
# the batch front end), run by the tests with a library preloaded that makes reads, writes or
# closes fail, or interrupts them.
add_library(quorvex_io_faults MODULE engine/IoFaults.cpp)
add_executable(quorvex_recode_probe engine/RecodeProbe.cpp)
target_link_libraries(quorvex_recode_probe PRIVATE quorvex_core)

add_dependencies(quorvex_posix_tests quorvex_io_faults quorvex_recode_probe quorvex-cli)
target_compile_definitions(quorvex_posix_tests PRIVATE
  QUORVEX_RECODE_PROBE="$<TARGET_FILE:quorvex_recode_probe>"
  QUORVEX_CLI="$<TARGET_FILE:quorvex-cli>"
  QUORVEX_IO_FAULTS="$<TARGET_FILE:quorvex_io_faults>")
