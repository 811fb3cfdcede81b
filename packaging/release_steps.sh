# shellcheck shell=bash
# The steps of a release, sourced by release.sh and packaging/check_release.sh
# (test.sh takes only the package list).
# Each step takes absolute paths and writes only where it is told; every time
# stamp comes from SOURCE_DATE_EPOCH (the commit's time), so the same commit
# gives the same bytes in any folder, at any time.

# The Debian packages the release steps need.
# shellcheck disable=SC2034  # used by the scripts that source this file
RELEASE_PACKAGES=(cmake ninja-build g++ g++-mingw-w64-x86-64 binutils-mingw-w64-x86-64
                  dpkg-dev lintian zip python3 python3-pefile libxml2-utils git
                  librsvg2-bin icoutils wixl msitools python3-olefile)
# And those the pictures of the message boxes need (packaging/guide/capture_boxes.py):
# zelvor.exe under Wine on a virtual display, captured with ImageMagick, drawn
# with DejaVu Sans (it has Cyrillic; it stands in for Tahoma) and Wine's Marlett.
# shellcheck disable=SC2034
PICTURE_PACKAGES=(wine wine64 xvfb xdotool imagemagick fonts-dejavu-core fonts-wine
                  g++-mingw-w64-x86-64)

# release_version SOURCE: the version, as the file VERSION holds it.
release_version() { head -n 1 "$1/VERSION"; }

# What a release needs to be made in a tree that is no git clone.
RELEASE_NEEDS="a release takes its time stamps from the commit: run it in a git clone, or, \
in a tree without .git (a source tarball, git archive), set SOURCE_DATE_EPOCH to the \
commit's time in seconds"

# in_git_clone SOURCE: whether SOURCE is the top of a git clone with a commit
# checked out (a tree unpacked inside another clone is not).
in_git_clone() {
  [ "$(git -C "$1" rev-parse --show-toplevel 2>/dev/null)" = "$(cd "$1" && pwd -P)" ] &&
    git -C "$1" rev-parse --verify -q HEAD >/dev/null
}

# release_epoch SOURCE: the time of the commit checked out, in seconds; in a
# tree that is no git clone, SOURCE_DATE_EPOCH. Neither: says RELEASE_NEEDS
# and fails.
release_epoch() {
  if in_git_clone "$1"; then
    git -C "$1" log -1 --format=%ct
  elif [ -n "${SOURCE_DATE_EPOCH:-}" ]; then
    echo "$SOURCE_DATE_EPOCH"
  else
    echo "release: $RELEASE_NEEDS." >&2
    return 1
  fi
}

# tree_files SOURCE: the files a commit of SOURCE as it is now would hold,
# each ended by NUL: in a git clone those git tracks or would (not ignored);
# elsewhere every file but the build folders and dist/.
tree_files() {
  if in_git_clone "$1"; then
    git -C "$1" ls-files -z --cached --others --exclude-standard
  else
    (cd "$1" && find . \( -path ./.git -o -path ./build -o -path './build-*' -o -path ./dist \) \
      -prune -o \( -type f -o -type l \) -printf '%P\0')
  fi
}

# Flags that keep the source and build folders out of the objects.
path_free_flags() { echo "-ffile-prefix-map=$1=. -ffile-prefix-map=$2=build"; }

# Each build runs as many jobs as the machine has cores (Ninja alone would
# run two more), so a release shares the machine with other work.

# build_release_linux SOURCE BUILD: the Release zelvor, hardened as Debian
# builds its programs.
build_release_linux() {
  cmake -S "$1" -B "$2" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZELVOR_TESTS=OFF \
    -DCMAKE_CXX_FLAGS="$(path_free_flags "$1" "$2") -fstack-protector-strong -D_FORTIFY_SOURCE=2" \
    -DCMAKE_EXE_LINKER_FLAGS="-Wl,-z,relro -Wl,-z,now" >/dev/null &&
    cmake --build "$2" --target zelvor -j "$(nproc)"
}

# build_release_windows SOURCE BUILD: the Release zelvor.exe, without symbols
# (stripped by the linker: strip would write a time into the header).
build_release_windows() {
  cmake -S "$1" -B "$2" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$1/cmake/mingw-w64-x86_64.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DZELVOR_TESTS=OFF \
    -DCMAKE_CXX_FLAGS="$(path_free_flags "$1" "$2")" -DCMAKE_EXE_LINKER_FLAGS_RELEASE=-s >/dev/null &&
    cmake --build "$2" --target zelvor -j "$(nproc)"
}

# fill_in SOURCE FILE: FILE with @VERSION@, @DATE@ (the day of the commit),
# @CHANGELOG_DATE@ and @MAINTAINER@ filled in.
fill_in() {
  : "${SOURCE_DATE_EPOCH:?must be the commit time}"
  local maintainer
  maintainer=$(sed -n 's/^Maintainer: //p' "$1/packaging/debian/control")
  sed -e "s/@VERSION@/$(release_version "$1")/g" \
      -e "s/@DATE@/$(date -u -d "@$SOURCE_DATE_EPOCH" +%Y-%m-%d)/g" \
      -e "s/@CHANGELOG_DATE@/$(LC_ALL=C date -u -R -d "@$SOURCE_DATE_EPOCH")/g" \
      -e "s/@MAINTAINER@/$maintainer/g" "$2"
}

# Every file and folder under FOLDER gets the commit's time.
clamp_times() { : "${SOURCE_DATE_EPOCH:?must be the commit time}" && find "$1" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +; }

# make_deb SOURCE BUILD OUT: the Debian package of BUILD's zelvor, with the
# sample report and its OPZ folder as the man page's examples.
make_deb() (
  set -e
  umask 022
  local root doc
  root=$(mktemp -d)
  trap 'rm -rf "$root"' EXIT
  chmod 755 "$root"
  doc="$root/usr/share/doc/zelvor"
  install -d "$root/DEBIAN" "$root/usr/bin" "$root/usr/share/man/man1" "$doc"
  strip --remove-section=.comment --remove-section=.note -o "$root/usr/bin/zelvor" "$2/zelvor"
  chmod 755 "$root/usr/bin/zelvor"
  fill_in "$1" "$1/packaging/linux/zelvor.1" | gzip -9n >"$root/usr/share/man/man1/zelvor.1.gz"
  fill_in "$1" "$1/packaging/debian/changelog" | gzip -9n >"$doc/changelog.gz"
  install -m 644 "$1/packaging/debian/copyright" "$doc/copyright"
  (cd "$1/sample" && find . -type f | LC_ALL=C sort) | while read -r file; do
    install -D -m 644 "$1/sample/$file" "$doc/examples/$file"
  done
  install -d "$root/usr/share/lintian/overrides"
  install -m 644 "$1/packaging/debian/lintian-overrides" "$root/usr/share/lintian/overrides/zelvor"
  # Installed-Size in KiB, counted from the files' lengths (not the disk's blocks).
  local size depends
  size=$(find "$root/usr" -type f -printf '%s\n' | awk '{ k += int(($1 + 1023) / 1024) } END { print k }')
  size=$((size + $(find "$root/usr" -type d | wc -l)))
  depends=$(linux_depends "$root/usr/bin/zelvor")
  fill_in "$1" "$1/packaging/debian/control" |
    sed -e "s/@INSTALLED_SIZE@/$size/" -e "s/@DEPENDS@/$depends/" >"$root/DEBIAN/control"
  (cd "$root" && find usr -type f | LC_ALL=C sort | xargs md5sum >DEBIAN/md5sums)
  chmod 644 "$root/DEBIAN/control" "$root/DEBIAN/md5sums" "$doc/copyright" "$doc/changelog.gz" \
    "$root/usr/share/man/man1/zelvor.1.gz"
  clamp_times "$root"
  dpkg-deb --root-owner-group -Zxz --build "$root" "$3" >/dev/null
)

# linux_depends PROGRAM: the libraries PROGRAM needs, as a Depends field
# (dpkg-shlibdeps wants a debian/control beside it, and needs nothing from it).
linux_depends() (
  set -e
  local place
  place=$(mktemp -d)
  trap 'rm -rf "$place"' EXIT
  mkdir "$place/debian" && touch "$place/debian/control"
  cd "$place" && dpkg-shlibdeps -O "$1" 2>/dev/null | sed -n 's/^shlibs:Depends=//p'
)

# stage_windows SOURCE EXE PICTURES FOLDER: what the zip's folder and the
# installer's folder hold: zelvor.exe, the two guides, their pictures, LICENSE.
stage_windows() {
  local folder=$4 page missing
  install -d "$folder/pictures"
  install -m 755 "$2" "$folder/zelvor.exe"
  for page in uk en; do
    fill_in "$1" "$1/packaging/guide/guide-$page.html" >"$folder/guide-$page.html"
  done
  install -m 644 "$3"/*.png "$folder/pictures/"
  # Every picture a guide shows is there, and every name is ASCII.
  missing=$(cat "$folder"/guide-*.html | grep -o 'src="pictures/[^"]*"' | cut -d'"' -f2 | sort -u |
    while read -r picture; do [ -f "$folder/$picture" ] || echo "$picture"; done)
  [ -z "$missing" ] || { echo "the guides show pictures that are missing: $missing"; return 1; }
  if (cd "$folder" && find . | LC_ALL=C grep -q '[^ -~]'); then
    echo "a file name in $folder is not ASCII"
    return 1
  fi
  install -m 644 "$1/LICENSE" "$folder/LICENSE"
  chmod 644 "$folder"/guide-*.html
  clamp_times "$folder"
}

# make_zip SOURCE EXE PICTURES OUT: the Windows archive: one folder
# zelvor-<version>/ with zelvor.exe, the two guides, their pictures, LICENSE.
make_zip() (
  set -e
  umask 022
  local stage folder
  stage=$(mktemp -d)
  trap 'rm -rf "$stage"' EXIT
  folder="$stage/zelvor-$(release_version "$1")"
  stage_windows "$1" "$2" "$3" "$folder"
  clamp_times "$stage"
  rm -f "$4"
  cd "$stage" && find . -type f | sed 's|^\./||' | LC_ALL=C sort | TZ=UTC zip -X -D -9 -q "$4" -@
)

# make_msi SOURCE EXE PICTURES OUT [VERSION]: the Windows installer, which
# puts what the zip holds into %LOCALAPPDATA%\Programs\Zelvor and makes the
# shortcuts (packaging/windows/zelvor.wxs); its version is VERSION's unless
# given (the test of an upgrade builds an older one).
make_msi() (
  set -e
  umask 022
  local stage
  stage=$(mktemp -d)
  trap 'rm -rf "$stage"' EXIT
  stage_windows "$1" "$2" "$3" "$stage/zelvor"
  /usr/bin/python3 "$1/packaging/windows/make_msi.py" --version "${5:-$(release_version "$1")}" \
    --icon "$1/packaging/icon/zelvor.ico" --epoch "$SOURCE_DATE_EPOCH" "$stage/zelvor" "$4"
  chmod 644 "$4"
)

# write_checksums FOLDER FILE...: SHA256SUMS in FOLDER for the files named.
# SHA256SUMS is 0644, as the files it names, whatever the umask.
write_checksums() { (cd "$1" && shift && sha256sum "$@" >SHA256SUMS && chmod 644 SHA256SUMS); }
