#!/usr/bin/env bash
# Builds Zelvor if needed, then runs it.
#   ./run.sh                          converts the bundled sample report
#   ./run.sh report.dbf [decl.xml]    passes the arguments to zelvor
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"

if [ ! -x "$here/build/zelvor" ] || [ -n "$(find "$here/src" "$here/CMakeLists.txt" -newer "$here/build/zelvor" 2>/dev/null | head -n 1)" ]; then
  cmake -S "$here" -B "$here/build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$here/build" --target zelvor >/dev/null
fi

if [ $# -gt 0 ]; then
  exec "$here/build/zelvor" "$@"
fi

# The sample is converted from a copy, so no tracked file ever changes.
work="$here/build/sample"
rm -rf "$work"
mkdir -p "$work"
cp -R "$here/sample/drive_c" "$here/sample/report.dbf" "$work/"
mkdir -p "$work/drive_c/OPZ/xml"
ZELVOR_DRIVE_C="$work/drive_c" "$here/build/zelvor" "$work/report.dbf"
declaration=$(ls "$work/drive_c/OPZ/xml/"*.xml 2>/dev/null | head -n 1)
if [ -n "$declaration" ]; then
  echo "Declaration written to $declaration"
else
  echo "No declaration was written." >&2
  exit 1
fi
