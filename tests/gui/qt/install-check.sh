#!/bin/sh
# Installs the build into an empty prefix and checks that the programs, the desktop entry, the
# icons and the manual page land where a desktop and man look for them.
#   install-check.sh CMAKE BUILD_DIR
set -u
cmake=$1
build=$2
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
"$cmake" --install "$build" --prefix "$prefix" >/dev/null || exit 1
failed=0
files="share/applications/quorvex.desktop share/icons/hicolor/scalable/apps/quorvex.svg share/man/man1/quorvex-cli.1.gz"
for size in 16 24 32 48 64 128 256; do
  files="$files share/icons/hicolor/${size}x${size}/apps/quorvex.png"
done
for file in $files; do
  [ -f "$prefix/$file" ] || { echo "missing: $file" >&2; failed=1; }
done
for program in bin/quorvex bin/quorvex-cli; do
  [ -x "$prefix/$program" ] || { echo "missing: $program" >&2; failed=1; }
done
for line in 'Exec=quorvex' 'Icon=quorvex' 'Type=Application'; do
  grep -qx "$line" "$prefix/share/applications/quorvex.desktop" 2>/dev/null || { echo "desktop entry lacks $line" >&2; failed=1; }
done
exit $failed
