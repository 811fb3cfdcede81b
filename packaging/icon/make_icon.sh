#!/usr/bin/env bash
# make_icon.sh [OUT]: zelvor.exe's icon, OUT (zelvor.ico beside this script by
# default), at the sizes Explorer shows: 16 and 24 px drawn pixel by pixel
# (zelvor-16.txt, zelvor-24.txt, made PNG by pixel_png.py), 32 and 48 px
# rendered from zelvor.svg, all four as 32-bit bitmaps, and 256 px from
# zelvor.svg as PNG.
# The same drawings give the same bytes (Debian's python3, librsvg2-bin and
# icoutils); the release checks that the zelvor.ico kept in the tree is what
# this script makes.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
out=${1:-$here/zelvor.ico}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for size in 16 24; do
  python3 "$here/pixel_png.py" "$here/zelvor-$size.txt" "$work/$size.png"
done
for size in 32 48 256; do
  rsvg-convert --width "$size" --height "$size" --format png \
    --output "$work/$size.png" "$here/zelvor.svg"
done
icotool --create --bit-depth=32 --output "$work/zelvor.ico" "$work"/16.png "$work"/24.png "$work"/32.png \
  "$work"/48.png --raw="$work"/256.png
install -m 644 "$work/zelvor.ico" "$out"
