#!/usr/bin/env bash
# Checks the release without its pictures (./test.sh runs this):
# - zelvor.exe, the .deb, the installer, the zip and SHA256SUMS come out the
#   same bytes from two copies of the tree at two different paths, built in
#   two build folders (the zip and the installer with stand-ins for the
#   pictures of the boxes, which release.sh captures under Wine);
# - the installer installs what it should, as its tables say
#   (packaging/windows/check_msi.py; tests/e2e/test_installer.py installs it
#   under Wine);
# - zelvor.exe carries its version resource, manifest and icon (the one
#   packaging/icon/make_icon.sh makes) and is a console program with no link time;
# - the guides quote every message and stand alone;
# - the man page reads without a warning; lintian finds no error in the package;
# - the packaged zelvor, unpacked with dpkg-deb -x, converts a copy of the
#   packaged sample (the man page's examples).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
source "$here/packaging/release_steps.sh"
SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(release_epoch "$here")}
export SOURCE_DATE_EPOCH
version=$(release_version "$here")

work=$(mktemp -d /tmp/zelvor-release-check.XXXXXX)
trap 'rm -rf "$work"' EXIT

# The second tree, at another path: the files a commit of the tree as it is
# now would hold.
copy="$work/another/path/to/zelvor"
mkdir -p "$copy"
tree_files "$here" |
  (cd "$here" && while IFS= read -r -d '' file; do
     [ ! -e "$file" ] || cp -P --parents "$file" "$copy"
   done)

# Empty stand-ins for the pictures the guides show, the same for both trees.
mkdir "$work/pictures"
cat "$here"/packaging/guide/guide-*.html | grep -o 'src="pictures/[^"]*"' | cut -d'"' -f2 |
  sort -u | while read -r picture; do : >"$work/$picture"; done

msi="zelvor-$version-windows-x64.msi"
zip="zelvor-$version-windows-x64.zip"
deb="zelvor_${version}_amd64.deb"
for tree in "$here" "$copy"; do
  echo "== release builds in $tree"
  build_release_linux "$tree" "$tree/build-release-linux"
  build_release_windows "$tree" "$tree/build-release-windows"
  mkdir -p "$tree/build-release-out"
  install -m 755 "$tree/build-release-windows/zelvor.exe" "$tree/build-release-out/zelvor.exe"
  make_deb "$tree" "$tree/build-release-linux" "$tree/build-release-out/$deb"
  make_msi "$tree" "$tree/build-release-windows/zelvor.exe" "$work/pictures" \
    "$tree/build-release-out/$msi"
  make_zip "$tree" "$tree/build-release-windows/zelvor.exe" "$work/pictures" \
    "$tree/build-release-out/$zip"
  write_checksums "$tree/build-release-out" "$msi" "$zip" "$deb"
done

status=0
for file in zelvor.exe "$deb" "$msi" "$zip" SHA256SUMS; do
  if cmp "$here/build-release-out/$file" "$copy/build-release-out/$file"; then
    echo "same bytes from both trees: $file $(sha256sum <"$here/build-release-out/$file" | cut -c1-16)"
  else
    echo "NOT reproducible: $file differs between $here and $copy"
    status=1
  fi
done

echo "== the icon is what packaging/icon/make_icon.sh makes from its drawings"
"$here/packaging/icon/make_icon.sh" "$work/zelvor.ico"
cmp "$here/packaging/icon/zelvor.ico" "$work/zelvor.ico" ||
  { echo "packaging/icon/zelvor.ico differs from its drawings': run packaging/icon/make_icon.sh"; status=1; }

/usr/bin/python3 "$here/packaging/windows/check_windows_program.py" \
  "$here/build-release-out/zelvor.exe" "$version" || status=1

echo "== what the installer installs"
/usr/bin/python3 "$here/packaging/windows/check_msi.py" "$here/build-release-out/$msi" \
  "$here/build-release-out/zelvor.exe" "$version" "$SOURCE_DATE_EPOCH" || status=1

echo "== the guides"
python3 "$here/packaging/guide/check_guide.py" || status=1

echo "== the man page, its version and date filled in, reads without a warning"
# On a UTF-8 terminal, and in ASCII as man shows it in the C locale, where
# the Russian messages are spelled in Latin letters (a letter without its
# spelling would be a warning). man caches a page formatted in one locale
# and shows it in every other, so what the page says may not depend on the
# output device.
for device in utf8 ascii; do
  man_warnings=$(fill_in "$here" "$here/packaging/linux/zelvor.1" |
    LC_ALL=C.UTF-8 groff -k -man -T"$device" -ww -z 2>&1) || status=1
  [ -z "$man_warnings" ] || { echo "-T$device: $man_warnings"; status=1; }
done
if grep -nE '^[.'"'"'][[:space:]]*(if|ie|while)[[:space:]]+!?c|\\n(\[|\()?\.T|\\\*(\[|\()?\.T' \
    "$here/packaging/linux/zelvor.1"; then
  echo "the man page says something else on some output devices"
  status=1
fi

echo "== lintian"
lintian --fail-on error --display-info "$here/build-release-out/$deb" || status=1

echo "== the packaged zelvor converts a copy of the packaged sample"
dpkg-deb -x "$here/build-release-out/$deb" "$work/unpacked"
sample="$work/sample"
mkdir -p "$sample"
cp -R "$work/unpacked/usr/share/doc/zelvor/examples/." "$sample/"
mkdir -p "$sample/drive_c/OPZ/xml"
run_status=0
ZELVOR_DRIVE_C="$sample/drive_c" "$work/unpacked/usr/bin/zelvor" "$sample/report.dbf" \
  2>"$sample/messages" || run_status=$?
PYTHONPATH="$here/tests/e2e" python3 - "$sample" "$run_status" "$here/tests/e2e/expected/sample.xml" <<'CHECK' || status=1
import sys
from pathlib import Path
from declaration_check import mask_fill_dates, xmllint_problems
sample, run_status, expected = Path(sys.argv[1]), int(sys.argv[2]), Path(sys.argv[3])
declarations = sorted((sample / "drive_c" / "OPZ" / "xml").glob("*"))
problems = []
if run_status != 0: problems.append(f"exit status {run_status}")
if (sample / "messages").read_bytes(): problems.append("messages: " + (sample / "messages").read_text())
if len(declarations) != 1: problems.append(f"declarations written: {declarations}")
elif mask_fill_dates(declarations[0].read_bytes()) != expected.read_bytes():
    problems.append("the declaration differs from tests/e2e/expected/sample.xml")
elif xmllint_problems(declarations[0]): problems.append(xmllint_problems(declarations[0]))
print("\n".join(problems) or f"converted the sample: {declarations[0].name}")
sys.exit(1 if problems else 0)
CHECK
exit "$status"
