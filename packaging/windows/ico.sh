#!/bin/sh
# Writes a Windows icon file (.ico) that holds the given PNG images as they are, as the program's
# icon resource holds them: ico.sh OUTPUT.ico IMAGE.png...
# Each image is 8-bit RGBA, at most 256 pixels wide and high.
set -eu
output=$1
shift
[ $# -gt 0 ] || { echo "ico.sh: no image" >&2; exit 1; }

# One byte, then little-endian words and double words.
byte() { printf "\\$(printf '%03o' "$1")"; }
word() { byte $(($1 & 255)); byte $(($1 >> 8 & 255)); }
dword() { word $(($1 & 65535)); word $(($1 >> 16 & 65535)); }
# The big-endian double word at an offset of a file.
be32() { od -An -tu1 -j "$2" -N4 "$1" | awk '{ print (($1 * 256 + $2) * 256 + $3) * 256 + $4 }'; }

for png in "$@"; do
  [ "$(od -An -tx1 -N8 "$png" | tr -d ' \n')" = 89504e470d0a1a0a ] || { echo "ico.sh: $png is not a PNG file" >&2; exit 1; }
  [ "$(od -An -tx1 -j24 -N2 "$png" | tr -d ' \n')" = 0806 ] || { echo "ico.sh: $png is not 8-bit RGBA" >&2; exit 1; }
done

temporary="$output.part"
{
  # The header: reserved, type 1 (icon), the count of images.
  word 0; word 1; word $#
  # A directory entry an image: width and height (0 for 256), no palette, one plane, 32 bits a
  # pixel, the image's size and where it starts.
  offset=$((6 + 16 * $#))
  for png in "$@"; do
    width=$(be32 "$png" 16)
    height=$(be32 "$png" 20)
    if [ "$width" -gt 256 ] || [ "$height" -gt 256 ]; then
      echo "ico.sh: $png is larger than 256 pixels" >&2
      exit 1
    fi
    size=$(wc -c <"$png")
    byte $((width & 255)); byte $((height & 255)); byte 0; byte 0
    word 1; word 32; dword "$size"; dword "$offset"
    offset=$((offset + size))
  done
  cat "$@"
} >"$temporary"
mv "$temporary" "$output"
