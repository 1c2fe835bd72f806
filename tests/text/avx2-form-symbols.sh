#!/bin/sh
# The AVX2 form's object file defines one function others can link to, its entry point: no
# function compiled there for AVX2 can stand in for another file's copy of it at link time.
# Usage: avx2-form-symbols.sh NM OBJECT
set -eu
functions=$(LC_ALL=C "$1" -P --defined-only --extern-only "$2" | awk '$2 ~ /^[TWi]$/ { print $1 }')
echo "$2:" $functions
# bytetranslation::translateAvx2, whatever std::size_t is called on the system.
entry='^_ZN15bytetranslation13translateAvx2ERKNS_9TablePlanEPc[a-z]$'
if [ "$(printf '%s\n' "$functions" | grep -c .)" -eq 1 ] && printf '%s\n' "$functions" | grep -q "$entry"; then
  exit 0
fi
echo "the AVX2 form must define bytetranslation::translateAvx2 and no other external function"
exit 1
