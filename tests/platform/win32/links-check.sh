#!/bin/sh
# A folder reached again through a link is searched once, and a table with two names (a hard
# link) is listed once: quorvex-cli.exe under Wine on a tree the host made with such links.
# Usage: links-check.sh WINE QUORVEX-CLI.EXE
set -eu
wine=$1
cli=$2
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
mkdir -p "$tree/a/b"
: >"$tree/a/b/t.dbf"
ln "$tree/a/b/t.dbf" "$tree/a/same.dbf"
ln -s .. "$tree/a/b/up"
ln -s "$tree/a" "$tree/again"
listed=$("$wine" "Z:$cli" --to-windows --mass --list "Z:$tree" | tr -d '\r')
count=$(printf '%s\n' "$listed" | grep -c '\.dbf$')
if [ "$count" -ne 1 ]; then
  printf 'expected one table, got:\n%s\n' "$listed"
  exit 1
fi
echo "listed once: $listed"
