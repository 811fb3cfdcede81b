#!/usr/bin/env bash
# Builds Zelvor and runs every test; prints a summary and exits non-zero when
# anything failed. As root with apt, first installs what is missing.
set -uo pipefail
cd "$(dirname "$0")"

# Debian packages the build and the tests need.
PACKAGES=(cmake ninja-build g++ libgtest-dev libxml2-utils python3 shapelib dbview time)

install_missing_packages() {
  local missing=()
  for package in "${PACKAGES[@]}"; do
    dpkg -s "$package" >/dev/null 2>&1 || missing+=("$package")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -eq 0 ] && command -v apt-get >/dev/null; then
    echo "== installing ${missing[*]}"
    apt-get install -y --no-install-recommends "${missing[@]}" >/dev/null ||
      { apt-get update >/dev/null && apt-get install -y --no-install-recommends "${missing[@]}" >/dev/null; }
  else
    echo "== missing packages (install them, or run as root): ${missing[*]}"
  fi
}

RESULTS=()
FAILED=0

# stage NAME COMMAND...: runs one stage and records its outcome.
stage() {
  local name=$1
  shift
  echo "== $name"
  if "$@"; then
    RESULTS+=("passed   $name")
  else
    RESULTS+=("FAILED   $name")
    FAILED=1
  fi
}

# skip NAME REASON: records a stage that could not run here.
skip() {
  echo "== $1: skipped ($2)"
  RESULTS+=("skipped  $1 ($2)")
}

build_linux() {
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null && cmake --build build
}

unit_tests() { ctest --test-dir build --output-on-failure --timeout 120; }

end_to_end_tests() {
  ZELVOR_BINARY="$PWD/build/zelvor" python3 -m unittest discover -s tests/e2e -p 'test_*.py'
}

# The benchmark at its smallest size, once: it must run and print its table.
benchmark_smoke() { bench/run.sh --smoke; }

install_missing_packages
stage "build (Linux)" build_linux
if [ "$FAILED" -eq 0 ]; then
  stage "unit tests" unit_tests
  stage "end-to-end tests (Linux)" end_to_end_tests
  stage "benchmark (smoke, 1,000 rows)" benchmark_smoke
fi

echo
echo "== summary"
printf '%s\n' "${RESULTS[@]}"
exit "$FAILED"
