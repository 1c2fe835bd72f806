# The resources of a Windows program, made at build time by resources.cmake from res/ and
# compiled into it: its icon and its Russian version block, and with TEMPLATE a dialog template
# (and the bitmaps it shows) under DIALOG_ID.
#   quorvex_program_resources(TARGET FILE_NAME name.exe DESCRIPTION "..." [TEMPLATE file DIALOG_ID n])
set(QUORVEX_RESOURCES_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/resources.cmake)
# The icon's id, QUORVEX_ICON_RESOURCE in the script (and in the desktop layer, which loads it).
set(QUORVEX_ICON_ID 1)
function(quorvex_program_resources target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "FILE_NAME;DESCRIPTION;TEMPLATE;DIALOG_ID" "")
  set(res ${PROJECT_SOURCE_DIR}/res)
  set(icons ${res}/icons/quorvex-32.png ${res}/icons/quorvex-24.png ${res}/icons/quorvex-16.png)
  set(script ${CMAKE_CURRENT_BINARY_DIR}/${target}.rc)
  set(dialog "")
  set(depends ${QUORVEX_RESOURCES_SCRIPT} ${icons})
  if(arg_TEMPLATE)
    set(dialog -DTEMPLATE=${arg_TEMPLATE} -DDIALOG_ID=${arg_DIALOG_ID})
    file(GLOB bitmaps ${res}/bitmap*.bmp)
    list(APPEND depends ${arg_TEMPLATE} ${bitmaps})
  endif()
  add_custom_command(OUTPUT ${script}
    COMMAND ${CMAKE_COMMAND} -DOUTPUT=${script} -DFILE_NAME=${arg_FILE_NAME} "-DDESCRIPTION=${arg_DESCRIPTION}"
            ${dialog} "-DICONS=${icons}" -P ${QUORVEX_RESOURCES_SCRIPT}
    DEPENDS ${depends}
    VERBATIM)
  target_sources(${target} PRIVATE ${script})
  set_source_files_properties(${script} PROPERTIES COMPILE_DEFINITIONS QUORVEX_ICON_RESOURCE=${QUORVEX_ICON_ID})
  # The icon images, for the installer's icon.
  set_property(TARGET ${target} PROPERTY QUORVEX_ICONS ${icons})
endfunction()
