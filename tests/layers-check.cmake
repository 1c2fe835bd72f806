# Every engine file includes only its own layer's headers and those of the layers below it:
#   text, platform   nothing but themselves
#   dbf              text, platform
#   recode           dbf and below
#   job              recode and below
#   gui              platform, text (the desktop layers sit on the seam, beside the job)
# The link order catches a call upwards; this catches an upward include of inline code too.
#   cmake -DSOURCE=<src folder> -P layers-check.cmake
cmake_minimum_required(VERSION 3.25)
set(allowed_text text)
set(allowed_platform platform)
set(allowed_dbf dbf text platform)
set(allowed_recode recode dbf text platform)
set(allowed_job job recode dbf text platform)
set(allowed_gui gui platform text)

set(faults "")
foreach(layer text platform dbf recode job gui)
  file(GLOB_RECURSE files ${SOURCE}/${layer}/*.h ${SOURCE}/${layer}/*.cpp)
  if(NOT files)
    message(FATAL_ERROR "no sources under ${SOURCE}/${layer}")
  endif()
  foreach(file ${files})
    file(STRINGS ${file} includes REGEX "^#include \"[A-Za-z0-9_]+/")
    foreach(line ${includes})
      string(REGEX REPLACE "^#include \"([A-Za-z0-9_]+)/.*" "\\1" target "${line}")
      if(NOT target IN_LIST allowed_${layer})
        file(RELATIVE_PATH shown ${SOURCE} ${file})
        string(APPEND faults "  ${shown}: ${line}\n")
      endif()
    endforeach()
  endforeach()
endforeach()
if(faults)
  message(FATAL_ERROR "includes that go up a layer:\n${faults}")
endif()
