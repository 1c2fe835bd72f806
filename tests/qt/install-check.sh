#!/bin/sh
# Installs the build into an empty prefix and checks that the program, its desktop entry and
# its icons land where a desktop looks for them.   install-check.sh CMAKE BUILD_DIR
set -u
cmake=$1
build=$2
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
"$cmake" --install "$build" --prefix "$prefix" >/dev/null || exit 1
failed=0
for file in share/applications/quorvex.desktop share/icons/hicolor/16x16/apps/quorvex.png \
            share/icons/hicolor/24x24/apps/quorvex.png share/icons/hicolor/32x32/apps/quorvex.png; do
  [ -f "$prefix/$file" ] || { echo "missing: $file" >&2; failed=1; }
done
[ -x "$prefix/bin/quorvex" ] || { echo "missing: bin/quorvex" >&2; failed=1; }
for line in 'Exec=quorvex' 'Icon=quorvex' 'Type=Application'; do
  grep -qx "$line" "$prefix/share/applications/quorvex.desktop" 2>/dev/null || { echo "desktop entry lacks $line" >&2; failed=1; }
done
exit $failed
