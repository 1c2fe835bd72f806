#!/bin/sh
# Each program imports no DLL but Windows' own: the C and C++ runtimes and shapelib are inside.
# Usage: check-imports.sh OBJDUMP PROGRAM...
set -eu
objdump=$1
shift
allowed=" kernel32.dll user32.dll gdi32.dll comdlg32.dll comctl32.dll shell32.dll shlwapi.dll ole32.dll oleaut32.dll advapi32.dll msvcrt.dll uxtheme.dll version.dll "
status=0
for program in "$@"; do
  dlls=$(LC_ALL=C "$objdump" -p "$program" | sed -n 's/^[[:space:]]*DLL Name: //p' | tr 'A-Z' 'a-z')
  [ -n "$dlls" ] || { echo "$program: no imports found"; status=1; }
  for dll in $dlls; do
    case "$allowed" in
      *" $dll "*) ;;
      *) echo "$program imports $dll, which Windows does not have"; status=1 ;;
    esac
  done
  echo "$program:" $dlls
done
exit $status
