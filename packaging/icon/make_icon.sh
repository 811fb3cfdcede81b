#!/usr/bin/env bash
# make_icon.sh [OUT]: zelvor.exe's icon, OUT (zelvor.ico beside this script by
# default), from zelvor.svg: rendered at 16, 24, 32 and 48 px as bitmaps and
# at 256 px as PNG, the sizes Explorer shows. The same SVG gives the same
# bytes (Debian's librsvg2-bin and icoutils); the release checks that the
# zelvor.ico kept in the tree is what this script makes.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
out=${1:-$here/zelvor.ico}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for size in 16 24 32 48 256; do
  rsvg-convert --width "$size" --height "$size" --format png \
    --output "$work/$size.png" "$here/zelvor.svg"
done
icotool --create --output "$work/zelvor.ico" "$work"/16.png "$work"/24.png "$work"/32.png \
  "$work"/48.png --raw="$work"/256.png
install -m 644 "$work/zelvor.ico" "$out"
