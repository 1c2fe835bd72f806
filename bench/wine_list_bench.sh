#!/bin/sh
# quorvex-cli.exe --list against cmd /c dir /s /b under Wine, over the same tree: each the best of
# five runs, Wine's own start included in both, and their ratio (goal: at most 1.5).
# Usage: bench/wine_list_bench.sh QUORVEX-CLI.EXE [FOLDERS [TABLES-PER-FOLDER [OTHER-FILES-PER-FOLDER]]]
# Run with the Wine prefix of tools/test-windows (WINEPREFIX=build-windows/wine-prefix).
set -eu
cli=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
folders=${2:-200}
tables=${3:-100}
others=${4:-50}
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
for f in $(seq 1 "$folders"); do
  mkdir "$tree/f$f"
  (cd "$tree/f$f" && touch $(seq -f 't%g.dbf' 1 "$tables") $(seq -f 'n%g.txt' 1 "$others"))
done
echo "tree: $folders folders, $((folders * tables)) tables, $((folders * others)) other files"
windows=$(printf 'Z:%s' "$tree" | tr / '\\')
best() {
  best=""
  for run in 1 2 3 4 5; do
    start=$(date +%s.%N)
    "$@" >/dev/null 2>&1
    took=$(echo "$(date +%s.%N) - $start" | bc)
    if [ -z "$best" ] || [ "$(echo "$took < $best" | bc)" -eq 1 ]; then best=$took; fi
  done
  echo "$best"
}
list=$(best wine "$cli" --to-windows --mass --list "$windows")
dir=$(best wine cmd /c dir /s /b "$windows")
printf 'quorvex-cli.exe --list: %.2f s\ncmd /c dir /s /b:       %.2f s\nratio:                  %.2f (goal <= 1.5)\n' \
  "$list" "$dir" "$(echo "$list / $dir" | bc -l)"
