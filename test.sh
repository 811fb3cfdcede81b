#!/usr/bin/env bash
# Builds Zelvor and runs every test; prints a summary and exits non-zero when
# anything failed. As root with apt, first installs what is missing.
set -uo pipefail
cd "$(dirname "$0")"

# Debian packages the build and the tests need: the build and its tests
# (strace watches the save's system calls, acl sets and reads the ACLs
# a saved declaration keeps, hypothesis generates the property test's cases);
# the benchmark's peers; zelvor.exe, cross-built with MinGW-w64 and tested
# under Wine on a virtual display; clang's libFuzzer for the fuzz targets;
# the release and its pictures (packaging/release_steps.sh adds its own).
PACKAGES=(cmake ninja-build g++ libgtest-dev libxml2-utils python3 python3-hypothesis strace acl
          shapelib dbview time
          g++-mingw-w64-x86-64 wine wine64 xvfb xdotool
          clang-14 libclang-rt-14-dev)
source packaging/release_steps.sh

install_missing_packages() {
  tools/install_missing_packages.sh "${PACKAGES[@]}" "${RELEASE_PACKAGES[@]}" "${PICTURE_PACKAGES[@]}"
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

# A build without GoogleTest has no unit test: that fails here.
unit_tests() { ctest --test-dir build --output-on-failure --timeout 120 --no-tests=error; }

end_to_end_tests() {
  ZELVOR_BINARY="$PWD/build/zelvor" python3 tests/e2e/run_all.py
}

# The whole unit and end-to-end suite once more, built with AddressSanitizer
# and UndefinedBehaviorSanitizer. Every report stops the process with status
# 86 and is kept under build-asan/sanitizer-reports; any report fails the stage.
sanitized_suite() {
  local reports="$PWD/build-asan/sanitizer-reports"
  local flags="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer -g"
  cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null &&
    cmake --build build-asan || return 1
  rm -rf "$reports" && mkdir -p "$reports"
  local status=0
  (
    export ASAN_OPTIONS="exitcode=86:detect_leaks=1:log_path=$reports/asan"
    export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:exitcode=86:log_path=$reports/ubsan"
    ctest --test-dir build-asan --output-on-failure --timeout 300 --no-tests=error &&
      ZELVOR_BINARY="$PWD/build-asan/zelvor" python3 tests/e2e/run_all.py
  ) || status=1
  if [ -n "$(ls -A "$reports")" ]; then
    echo "sanitizer reports:"
    cat "$reports"/*
    status=1
  fi
  return "$status"
}

# The benchmark at its smallest size, once: it must run and print its table.
benchmark_smoke() { bench/run.sh --smoke; }

# The tools the Windows stages need that this machine lacks.
missing_windows_tools() {
  local tool missing=()
  for tool in x86_64-w64-mingw32-g++-posix x86_64-w64-mingw32-objdump /usr/lib/wine/wine64 \
              wineboot wineserver Xvfb xdotool; do
    command -v "$tool" >/dev/null || missing+=("$tool")
  done
  echo "${missing[*]}"
}

build_windows() {
  cmake -S . -B build-windows -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
    -DCMAKE_BUILD_TYPE=Release >/dev/null && cmake --build build-windows && only_system_dlls
}

# zelvor.exe is one file to copy: every DLL it imports comes with Windows.
only_system_dlls() {
  local foreign
  foreign=$(x86_64-w64-mingw32-objdump -p build-windows/zelvor.exe | sed -n 's/^\s*DLL Name: //p' |
    grep -v -i -x -E '(kernel32|user32|shell32|advapi32|msvcrt)\.dll')
  [ -z "$foreign" ] || { echo "zelvor.exe needs DLLs that Windows lacks: $foreign"; return 1; }
}

end_to_end_tests_windows() {
  ZELVOR_RUNNER=wine ZELVOR_EXE="$PWD/build-windows/zelvor.exe" ZELVOR_BINARY="$PWD/build/zelvor" \
    timeout 900 python3 tests/e2e/run_all.py
}

# Under CI the Windows stages must run: a missing tool fails.
fail_for_missing_tools() {
  echo "missing: $1"
  return 1
}

# The release as the README makes it, pictures included, then the same bytes
# from a second tree at another path (which reuses the first's builds). A
# tree that is no git clone (a source tarball) has no commit time to stamp
# them with, unless SOURCE_DATE_EPOCH gives one: the stages are skipped then,
# saying so (under CI, where the tree is a clone, they fail).
release_stages() {
  if ! release_epoch . >/dev/null 2>&1; then
    if [ "${CI:-}" = true ]; then
      stage "release" release_epoch .
    else
      skip "release" "$RELEASE_NEEDS"
    fi
    return
  fi
  stage "release (./release.sh: the pictures of the boxes, dist/)" ./release.sh
  stage "release (same bytes from two trees, zelvor.exe's resources and icon, lintian, packaged run)" \
    packaging/check_release.sh
}

install_missing_packages
stage "build (Linux)" build_linux
if [ "$FAILED" -eq 0 ]; then
  stage "unit tests" unit_tests
  stage "end-to-end tests (Linux)" end_to_end_tests
  stage "user guides (self-contained, every message quoted)" python3 -m unittest discover -s tests/guide
  stage "benchmark (smoke, 1,000 rows)" benchmark_smoke
  stage "unit and end-to-end tests under ASan+UBSan" sanitized_suite
  stage "fuzzing (${ZELVOR_FUZZ_SECONDS:-60}s per target)" fuzz/run_fuzz_targets.sh
fi

windows_missing=$(missing_windows_tools)
if [ -z "$windows_missing" ]; then
  stage "build (Windows)" build_windows
  if [[ "${RESULTS[-1]}" == passed* ]] && [ -x build/zelvor ]; then
    stage "end-to-end tests (Windows, under Wine)" end_to_end_tests_windows
  fi
  release_stages
elif [ "${CI:-}" = true ]; then
  stage "Windows build and tests, release" fail_for_missing_tools "$windows_missing"
else
  skip "Windows build and tests, release" "Windows and release tests NOT run; missing: $windows_missing"
fi

echo
echo "== summary"
printf '%s\n' "${RESULTS[@]}"
exit "$FAILED"
