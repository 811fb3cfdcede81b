#!/usr/bin/env bash
# install_missing_packages.sh PACKAGE...: installs the Debian packages named
# that are missing, when run as root where apt-get is; else names them.
# A package that cannot be installed keeps no other out.
missing=()
for package in "$@"; do
  dpkg -s "$package" >/dev/null 2>&1 || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0
if [ "$(id -u)" -eq 0 ] && command -v apt-get >/dev/null; then
  echo "== installing ${missing[*]}"
  apt-get install -y --no-install-recommends "${missing[@]}" >/dev/null ||
    { apt-get update >/dev/null && apt-get install -y --no-install-recommends "${missing[@]}" >/dev/null; } ||
    for package in "${missing[@]}"; do
      apt-get install -y --no-install-recommends "$package" >/dev/null 2>&1 ||
        echo "== could not install $package"
    done
else
  echo "== missing packages (install them, or run as root): ${missing[*]}"
fi
exit 0
