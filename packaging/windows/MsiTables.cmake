# Puts into the package wixl wrote what wixl cannot write, through msibuild:
#   cmake -DMSIBUILD=msibuild -DPACKAGE=x.msi -DWORK=folder -DVERSION=1.0.0.1 -DUPGRADE_CODE={...}
#         -P MsiTables.cmake
# - the code page 1251 of its texts, then the Russian texts of texts.tsv;
# - the dialogs of an interactive install (dialogs/*.idt) and their places in its UI sequence;
# - the system PATH entry (an Environment table);
# - the older versions' bound made inclusive;
# - the summary's language, Russian.
cmake_minimum_required(VERSION 3.25)
foreach(required MSIBUILD PACKAGE WORK VERSION UPGRADE_CODE)
  if(NOT DEFINED ${required})
    message(FATAL_ERROR "MsiTables.cmake: ${required} is not given")
  endif()
endforeach()
set(here ${CMAKE_CURRENT_LIST_DIR})

function(msibuild)
  execute_process(COMMAND ${MSIBUILD} ${PACKAGE} ${ARGN} RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "MsiTables.cmake: msibuild ${ARGN} failed")
  endif()
endfunction()
function(query text)
  msibuild(-q "${text}")
endfunction()
function(import name content)
  file(WRITE ${WORK}/${name}.idt "${content}")
  msibuild(-i ${WORK}/${name}.idt)
endfunction()

# Texts are stored in the database's code page; without one only ASCII survives.
import(_ForceCodepage "\n\n1251\t_ForceCodepage\n")

file(STRINGS ${here}/texts.tsv rows ENCODING UTF-8 REGEX "^[^#]")
foreach(row IN LISTS rows)
  string(REPLACE "\t" ";" fields "${row}")
  list(LENGTH fields count)
  if(NOT count EQUAL 5 OR row MATCHES "'")
    message(FATAL_ERROR "texts.tsv: five fields without a quote expected: ${row}")
  endif()
  list(GET fields 0 table)
  list(GET fields 1 key_column)
  list(GET fields 2 key)
  list(GET fields 3 column)
  list(GET fields 4 text)
  query("UPDATE `${table}` SET `${column}` = '${text}' WHERE `${key_column}` = '${key}'")
  if(key STREQUAL "Manufacturer")
    set(manufacturer "${text}")
  endif()
endforeach()
if(NOT DEFINED manufacturer)
  message(FATAL_ERROR "texts.tsv names no Manufacturer")
endif()

file(GLOB tables ${here}/dialogs/*.idt)
foreach(table IN LISTS tables)
  msibuild(-i ${table})
endforeach()
# Between the costing (CostFinalize, MigrateFeatureStates) and the work (ExecuteAction, 1300):
# the first dialog, then the progress that stays while the work runs; the last three are shown
# at the end: done, cancelled, failed. An uninstall asked for (msiexec /x) starts at the progress.
foreach(step
    "'WelcomeDlg', 'NOT Installed', 1230"
    "'MaintenanceDlg', 'Installed AND NOT REMOVE', 1240"
    "'ProgressDlg', '', 1280"
    "'ExitDialog', '', -1"
    "'UserExit', '', -2"
    "'FatalError', '', -3")
  query("INSERT INTO `InstallUISequence` (`Action`, `Condition`, `Sequence`) VALUES (${step})")
endforeach()

# The install folder last on the system PATH, taken off at uninstall: "=" sets it at install,
# "-" removes it at uninstall, "*" names the system's variable, [~] stands for its old value.
import(Environment "Environment\tName\tValue\tComponent_\ns72\tl255\tL255\ts72\nEnvironment\tEnvironment\n\
Path\t=-*Path\t[~];[INSTALLDIR]\tCli\n")

# Windows Installer compares only the first three parts of a version, so without the inclusive
# bound (attribute 512 beside 1, migrate features) a package whose version differs in the fourth
# part only would be installed beside the one it replaces.
set(older "`UpgradeCode` = '${UPGRADE_CODE}' AND `ActionProperty` = 'WIX_UPGRADE_DETECTED'")
query("DELETE FROM `Upgrade` WHERE ${older}")
query("INSERT INTO `Upgrade` (`UpgradeCode`, `VersionMax`, `Attributes`, `ActionProperty`) \
VALUES ('${UPGRADE_CODE}', '${VERSION}', 513, 'WIX_UPGRADE_DETECTED')")

# The summary: its title, author, languages (wixl writes 1033 whatever the package's) and a new
# package code, as every build of a package needs.
string(RANDOM LENGTH 32 seed)
string(REGEX REPLACE "[{}]" "" namespace "${UPGRADE_CODE}")
string(UUID package_code NAMESPACE ${namespace} NAME "${VERSION}-${seed}" TYPE SHA1 UPPER)
msibuild(-s "Quorvex ${VERSION}" "${manufacturer}" "x64\;1049" "{${package_code}}")
