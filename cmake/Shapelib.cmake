# shapelib, as the imported target quorvex_shapelib. In order of choice:
#   QUORVEX_SHAPELIB_SOURCE  a folder or archive (.tar.gz, .zip) of the shapelib 1.5.0 source,
#                            built here as a static library;
#   QUORVEX_SHAPELIB_FETCH   the release tag v1.5.0 fetched from shapelib's public repository at
#                            configure time and built the same way;
#   otherwise an installed shapelib: pkg-config's "shapelib" (Debian's libshp-dev), else a
#   shapelib CMake package (find_package), else shapefil.h and the shp library where the
#   compiler finds them.
set(QUORVEX_SHAPELIB_SOURCE "" CACHE PATH "shapelib 1.5.0 source: a folder or an archive, built into the programs")
option(QUORVEX_SHAPELIB_FETCH "Fetch shapelib 1.5.0 from its public repository and build it into the programs" OFF)

function(quorvex_build_shapelib folder)
  if(NOT EXISTS ${folder}/dbfopen.c OR NOT EXISTS ${folder}/shapefil.h)
    message(FATAL_ERROR "${folder} holds no shapelib source (dbfopen.c, shapefil.h)")
  endif()
  add_library(quorvex_shapelib STATIC
    ${folder}/dbfopen.c ${folder}/safileio.c ${folder}/shpopen.c ${folder}/shptree.c ${folder}/sbnsearch.c)
  target_include_directories(quorvex_shapelib SYSTEM PUBLIC ${folder})
  set_target_properties(quorvex_shapelib PROPERTIES C_STANDARD 99 POSITION_INDEPENDENT_CODE ON)
  # Third-party C: its own warnings are not ours to fix.
  target_compile_options(quorvex_shapelib PRIVATE $<$<C_COMPILER_ID:GNU,Clang>:-w>)
endfunction()

if(QUORVEX_SHAPELIB_SOURCE)
  enable_language(C)
  if(IS_DIRECTORY ${QUORVEX_SHAPELIB_SOURCE})
    quorvex_build_shapelib(${QUORVEX_SHAPELIB_SOURCE})
  elseif(EXISTS ${QUORVEX_SHAPELIB_SOURCE})
    set(unpacked ${CMAKE_BINARY_DIR}/third_party/shapelib)
    file(REMOVE_RECURSE ${unpacked})
    file(ARCHIVE_EXTRACT INPUT ${QUORVEX_SHAPELIB_SOURCE} DESTINATION ${unpacked})
    # The archive holds one top folder, or the files themselves.
    file(GLOB top LIST_DIRECTORIES true ${unpacked}/*)
    list(LENGTH top entries)
    if(entries EQUAL 1 AND IS_DIRECTORY ${top})
      quorvex_build_shapelib(${top})
    else()
      quorvex_build_shapelib(${unpacked})
    endif()
  else()
    message(FATAL_ERROR "QUORVEX_SHAPELIB_SOURCE: ${QUORVEX_SHAPELIB_SOURCE} does not exist")
  endif()
elseif(QUORVEX_SHAPELIB_FETCH)
  enable_language(C)
  include(FetchContent)
  FetchContent_Declare(shapelib
    GIT_REPOSITORY https://github.com/OSGeo/shapelib.git
    GIT_TAG v1.5.0
    GIT_SHALLOW TRUE)
  FetchContent_Populate(shapelib)
  quorvex_build_shapelib(${shapelib_SOURCE_DIR})
else()
  find_package(PkgConfig QUIET)
  if(PKG_CONFIG_FOUND)
    pkg_check_modules(SHAPELIB QUIET IMPORTED_TARGET shapelib)
  endif()
  if(TARGET PkgConfig::SHAPELIB)
    add_library(quorvex_shapelib INTERFACE)
    target_link_libraries(quorvex_shapelib INTERFACE PkgConfig::SHAPELIB)
  else()
    find_package(shapelib CONFIG QUIET)
    if(TARGET shapelib::shp)
      add_library(quorvex_shapelib INTERFACE)
      target_link_libraries(quorvex_shapelib INTERFACE shapelib::shp)
    else()
      find_path(QUORVEX_SHAPELIB_INCLUDE shapefil.h)
      find_library(QUORVEX_SHAPELIB_LIBRARY NAMES shp shapelib)
      if(NOT QUORVEX_SHAPELIB_INCLUDE OR NOT QUORVEX_SHAPELIB_LIBRARY)
        message(FATAL_ERROR "shapelib not found: install it (Debian: libshp-dev), or give its 1.5.0 source "
                            "with -DQUORVEX_SHAPELIB_SOURCE=..., or set -DQUORVEX_SHAPELIB_FETCH=ON")
      endif()
      add_library(quorvex_shapelib INTERFACE)
      target_include_directories(quorvex_shapelib INTERFACE ${QUORVEX_SHAPELIB_INCLUDE})
      target_link_libraries(quorvex_shapelib INTERFACE ${QUORVEX_SHAPELIB_LIBRARY})
    endif()
  endif()
endif()
