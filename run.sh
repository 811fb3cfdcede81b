#!/usr/bin/env bash
# Builds Zelvor if needed, then runs it.
#   ./run.sh                          converts the bundled sample report
#   ./run.sh report.dbf [decl.xml]    passes the arguments to zelvor
# The build needs cmake, ninja and g++: as root with apt, it installs those
# that are missing; else it names the packages to install and exits with 1.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"

# The Debian packages that building zelvor needs, and the command each gives.
BUILD_PACKAGES=(cmake ninja-build g++)
BUILD_TOOLS=(cmake ninja g++)

# The packages whose commands this machine lacks.
missing_build_packages() {
  local i lacking=()
  for i in "${!BUILD_TOOLS[@]}"; do
    command -v "${BUILD_TOOLS[$i]}" >/dev/null || lacking+=("${BUILD_PACKAGES[$i]}")
  done
  echo "${lacking[*]}"
}

if [ ! -x "$here/build/zelvor" ] || [ -n "$(find "$here/src" "$here/CMakeLists.txt" -newer "$here/build/zelvor" 2>/dev/null | head -n 1)" ]; then
  missing=$(missing_build_packages)
  if [ -n "$missing" ] && [ "$(id -u)" -eq 0 ] && command -v apt-get >/dev/null; then
    # shellcheck disable=SC2086  # one word per package
    "$here/tools/install_missing_packages.sh" $missing
    missing=$(missing_build_packages)
  fi
  if [ -n "$missing" ]; then
    echo "run.sh: zelvor must be built first, and this machine lacks $missing." >&2
    echo "Install them (Debian, Ubuntu), then run ./run.sh again:" >&2
    echo "  sudo apt-get install $missing" >&2
    exit 1
  fi
  cmake -S "$here" -B "$here/build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$here/build" --target zelvor -j "$(nproc)" >/dev/null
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
