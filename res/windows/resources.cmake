# Writes the Windows resource script of a program from the resources in res/:
#   cmake -DOUTPUT=x.rc -DFILE_NAME=quorvex.exe -DDESCRIPTION=... -DICONS=a.png;b.png
#         [-DTEMPLATE=res/StartDialog106.tsv -DDIALOG_ID=106] -P resources.cmake
# The dialog comes from the same template the Qt layer reads; every bitmap "#n" it names is
# res/bitmap<n>.bmp beside it. The icon images are the PNG files as they are, which Windows
# takes inside an icon resource; its id is QUORVEX_ICON_RESOURCE and the version comes from
# QuorvexVersion.h, both given to the resource compiler by the build. Everything is in a
# Russian-language block, texts in UTF-8.
cmake_minimum_required(VERSION 3.25)

foreach(required OUTPUT FILE_NAME DESCRIPTION ICONS)
  if(NOT DEFINED ${required})
    message(FATAL_ERROR "resources.cmake: ${required} is not given")
  endif()
endforeach()

# Style names a template may use; windres takes their values from <windows.h>.
set(STYLE_NAMES WS_POPUP WS_CHILD WS_VISIBLE WS_BORDER WS_GROUP WS_TABSTOP DS_SETFONT DS_MODALFRAME
  DS_SETFOREGROUND SS_LEFT SS_CENTER SS_BITMAP BS_PUSHBUTTON BS_DEFPUSHBUTTON BS_GROUPBOX
  BS_AUTORADIOBUTTON BS_FLAT)
# Predefined window classes by their ordinals, as a classic template names them.
set(CLASS_BUTTON 0x0080)
set(CLASS_STATIC 0x0082)

function(fail line message)
  message(FATAL_ERROR "${TEMPLATE}: ${message}: ${line}")
endfunction()

# "A|B|C" checked name by name, as "A | B | C".
function(style_of text line result)
  string(REPLACE "|" ";" names "${text}")
  foreach(name IN LISTS names)
    if(NOT name IN_LIST STYLE_NAMES)
      fail("${line}" "unknown style ${name}")
    endif()
  endforeach()
  list(JOIN names " | " joined)
  set(${result} "${joined}" PARENT_SCOPE)
endfunction()

function(quoted text result)
  string(REPLACE "\"" "\"\"" text "${text}")
  set(${result} "\"${text}\"" PARENT_SCOPE)
endfunction()

set(rc "// Made by res/windows/resources.cmake at build time; edit its sources instead.\n")
string(APPEND rc "#pragma code_page(65001)\n#include <windows.h>\n#include \"QuorvexVersion.h\"\n\n")
string(APPEND rc "LANGUAGE LANG_RUSSIAN, SUBLANG_DEFAULT\n\n")

if(DEFINED TEMPLATE)
  file(READ "${TEMPLATE}" content)
  # Lines become list items: a ";" is held aside, and only comments may have one.
  string(ASCII 1 semicolon)
  string(REPLACE ";" "${semicolon}" content "${content}")
  string(REPLACE "\r" "" content "${content}")
  string(REPLACE "\n" ";" lines "${content}")
  set(header "")
  set(controls "")
  set(bitmaps "")
  foreach(line IN LISTS lines)
    if(line STREQUAL "" OR line MATCHES "^#")
      continue()
    endif()
    if(line MATCHES "${semicolon}")
      fail("${line}" "a \";\" cannot be carried into the resource script")
    endif()
    string(REPLACE "\t" ";" fields "${line}")
    list(LENGTH fields count)
    if(NOT count EQUAL 8)
      fail("${line}" "8 fields expected")
    endif()
    if(header STREQUAL "")
      list(GET fields 0 word)
      if(NOT word STREQUAL "DIALOG")
        fail("${line}" "the first line is the DIALOG header")
      endif()
      list(GET fields 1 style)
      list(SUBLIST fields 2 4 rect)
      list(GET fields 6 points)
      list(GET fields 7 face)
      style_of("${style}" "${line}" style)
      list(JOIN rect ", " rect)
      quoted("${face}" face)
      set(header "${DIALOG_ID} DIALOG ${rect}\nSTYLE ${style}\nFONT ${points}, ${face}\n")
      continue()
    endif()
    list(GET fields 0 id)
    list(GET fields 1 class)
    list(GET fields 2 style)
    list(GET fields 3 text)
    list(SUBLIST fields 4 4 rect)
    if(NOT DEFINED CLASS_${class})
      fail("${line}" "unknown window class ${class}")
    endif()
    style_of("${style}" "${line}" style)
    if(text MATCHES "^#([0-9]+)$")
      # A picture's static names its bitmap by number.
      set(text ${CMAKE_MATCH_1})
      list(APPEND bitmaps ${CMAKE_MATCH_1})
    else()
      quoted("${text}" text)
    endif()
    list(JOIN rect ", " rect)
    # CONTROL adds WS_CHILD and WS_VISIBLE of its own: the template's style stands alone.
    string(APPEND controls
      "  CONTROL ${text}, ${id}, ${CLASS_${class}}, NOT (WS_CHILD | WS_VISIBLE) | ${style}, ${rect}\n")
  endforeach()
  if(header STREQUAL "")
    message(FATAL_ERROR "${TEMPLATE}: no DIALOG header")
  endif()
  string(APPEND rc "${header}BEGIN\n${controls}END\n\n")
  get_filename_component(res "${TEMPLATE}" DIRECTORY)
  list(REMOVE_DUPLICATES bitmaps)
  foreach(bitmap IN LISTS bitmaps)
    if(NOT EXISTS "${res}/bitmap${bitmap}.bmp")
      message(FATAL_ERROR "${TEMPLATE}: bitmap ${bitmap} is not ${res}/bitmap${bitmap}.bmp")
    endif()
    string(APPEND rc "${bitmap} BITMAP \"${res}/bitmap${bitmap}.bmp\"\n")
  endforeach()
  string(APPEND rc "\n")
endif()

# The icon: one image resource per PNG file, and the group that lists them (by type number:
# windres takes the names for the names of types of its own).
set(group "0, 1")
list(LENGTH ICONS count)
string(APPEND group ", ${count}")
set(image 0)
foreach(png IN LISTS ICONS)
  math(EXPR image "${image} + 1")
  file(READ "${png}" bytes HEX)
  string(LENGTH "${bytes}" digits)
  math(EXPR size "${digits} / 2")
  string(SUBSTRING "${bytes}" 0 16 signature)
  if(NOT signature STREQUAL "89504e470d0a1a0a" OR size LESS 26)
    message(FATAL_ERROR "${png}: not a PNG file")
  endif()
  # IHDR: width and height (big-endian, below 256 here), bit depth, colour type.
  string(SUBSTRING "${bytes}" 38 2 width)
  string(SUBSTRING "${bytes}" 46 2 height)
  string(SUBSTRING "${bytes}" 48 4 format)
  string(SUBSTRING "${bytes}" 32 6 high)
  if(NOT format STREQUAL "0806" OR NOT high STREQUAL "000000")
    message(FATAL_ERROR "${png}: an icon image is 8-bit RGBA and smaller than 256 pixels")
  endif()
  math(EXPR width "0x${width}")
  math(EXPR height "0x${height}")
  # Little-endian words, an odd length padded with a zero byte.
  math(EXPR odd "${size} % 2")
  if(odd)
    string(APPEND bytes "00")
  endif()
  string(REGEX REPLACE "(..)(..)" "0x\\2\\1, " words "${bytes}")
  string(REGEX REPLACE ", $" "" words "${words}")
  string(REPEAT "0x...., " 12 line)
  string(REGEX REPLACE "(${line})" "\\1\n  " words "${words}")
  string(REPLACE " \n" "\n" words "${words}")
  string(APPEND rc "${image} 3 // RT_ICON\n{\n  ${words}\n}\n")
  math(EXPR wh "${width} + ${height} * 256")
  string(APPEND group ",\n  ${wh}, 0, 1, 32, ${size}L, ${image}")
endforeach()
string(APPEND rc "QUORVEX_ICON_RESOURCE 14 // RT_GROUP_ICON\n{\n  ${group}\n}\n\n")

# The version block, in Russian and code page 1251.
string(APPEND rc "1 VERSIONINFO
FILEVERSION QUORVEX_VERSION_MAJOR, QUORVEX_VERSION_MINOR, QUORVEX_VERSION_PATCH, QUORVEX_VERSION_TWEAK
PRODUCTVERSION QUORVEX_VERSION_MAJOR, QUORVEX_VERSION_MINOR, QUORVEX_VERSION_PATCH, QUORVEX_VERSION_TWEAK
FILEFLAGSMASK VS_FFI_FILEFLAGSMASK
FILEFLAGS 0
FILEOS VOS_NT_WINDOWS32
FILETYPE VFT_APP
FILESUBTYPE VFT2_UNKNOWN
BEGIN
  BLOCK \"StringFileInfo\"
  BEGIN
    BLOCK \"041904E3\"
    BEGIN
      VALUE \"CompanyName\", \"Кворвекс-Лаб\"
      VALUE \"FileDescription\", \"${DESCRIPTION}\"
      VALUE \"FileVersion\", QUORVEX_VERSION_TEXT
      VALUE \"InternalName\", \"${FILE_NAME}\"
      VALUE \"OriginalFilename\", \"${FILE_NAME}\"
      VALUE \"ProductName\", \"Quorvex\"
      VALUE \"ProductVersion\", QUORVEX_VERSION_TEXT
    END
  END
  BLOCK \"VarFileInfo\"
  BEGIN
    VALUE \"Translation\", 0x0419, 1251
  END
END
")

file(WRITE "${OUTPUT}" "${rc}")
