#!/usr/bin/env bash
# Builds the release of the commit checked out into dist/:
#   zelvor-<version>-windows-x64.msi   the installer: the zip's files, per user, with shortcuts
#   zelvor-<version>-windows-x64.zip   zelvor.exe, the guides and their pictures, LICENSE
#   zelvor_<version>_amd64.deb         the Linux build, its man page, copyright, changelog
#   SHA256SUMS                         the three files' checksums
# The same commit gives the same bytes in any clone, at any time. As root
# with apt, first installs what is missing.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
cd "$here"
source packaging/release_steps.sh

# The pictures: zelvor.exe under Wine on a virtual display, captured with
# ImageMagick, drawn with a font that has Cyrillic (DejaVu Sans, in place of
# Tahoma) and Wine's Marlett for the caption's button.
export SOURCE_DATE_EPOCH
SOURCE_DATE_EPOCH=$(release_epoch "$here")
tools/install_missing_packages.sh "${RELEASE_PACKAGES[@]}" "${PICTURE_PACKAGES[@]}"
if ! in_git_clone "$here"; then
  echo "== note: no git clone; the time stamps are SOURCE_DATE_EPOCH's"
elif [ -n "$(git status --porcelain --untracked-files=no)" ]; then
  echo "== note: the tree has changes not committed; the release is not of a commit alone"
fi
version=$(release_version "$here")
build_release_linux "$here" "$here/build-release-linux"
build_release_windows "$here" "$here/build-release-windows"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/pictures"
echo "== pictures of the message boxes"
python3 packaging/guide/capture_boxes.py --exe "$here/build-release-windows/zelvor.exe" \
  --out "$work/pictures"
python3 packaging/check_pictures.py "$work/pictures"
python3 packaging/guide/check_guide.py --pictures "$work/pictures"

rm -rf dist
mkdir dist
msi="zelvor-$version-windows-x64.msi"
zip="zelvor-$version-windows-x64.zip"
deb="zelvor_${version}_amd64.deb"
make_msi "$here" "$here/build-release-windows/zelvor.exe" "$work/pictures" "$here/dist/$msi"
make_zip "$here" "$here/build-release-windows/zelvor.exe" "$work/pictures" "$here/dist/$zip"
make_deb "$here" "$here/build-release-linux" "$here/dist/$deb"
lintian --fail-on error "dist/$deb"
write_checksums dist "$msi" "$zip" "$deb"
chmod 644 dist/*  # whatever the umask
echo "== dist/"
cat dist/SHA256SUMS
