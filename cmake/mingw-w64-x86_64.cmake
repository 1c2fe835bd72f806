# Cross build for 64-bit Windows with Debian's MinGW-w64 compilers (the POSIX-threads variant,
# which has std::thread):
#   cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
#         -DQUORVEX_SHAPELIB_SOURCE=/path/to/shapelib-1.5.0.tar.gz
# Test programs run under Wine when it is installed.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(QUORVEX_MINGW x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${QUORVEX_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${QUORVEX_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${QUORVEX_MINGW}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${QUORVEX_MINGW})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

find_program(QUORVEX_WINE NAMES wine wine64)
if(QUORVEX_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${QUORVEX_WINE})
endif()
