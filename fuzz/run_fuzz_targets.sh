#!/usr/bin/env bash
# Builds the libFuzzer targets (clang 14, ASan + UBSan) in build-fuzz and runs
# each for ZELVOR_FUZZ_SECONDS seconds (default 60) from its seed corpus.
# Fails when a target finds anything. Arguments: the targets to run (default:
# all). A finding's input is kept in build-fuzz/findings/<target>/; once the
# fault is fixed, it belongs in tests/fixtures/fuzz-regressions/<target>/,
# which the unit tests replay.
set -uo pipefail
cd "$(dirname "$0")/.."

SECONDS_PER_TARGET=${ZELVOR_FUZZ_SECONDS:-60}
BUILD=build-fuzz
ALL_TARGETS=(dbf_table host_files number_rules paths)
TARGETS=("$@")
[ ${#TARGETS[@]} -eq 0 ] && TARGETS=("${ALL_TARGETS[@]}")

# seeds TARGET: the files and folders its seed corpus is made of.
seeds() {
  case $1 in
    dbf_table) echo tests/fixtures/dbf-corpus tests/fixtures/writers sample/report.dbf ;;
    host_files) echo sample/drive_c/OPZ/spr fuzz/seeds/host_files ;;
    number_rules) echo fuzz/seeds/number_rules ;;
    paths) echo fuzz/seeds/paths ;;
  esac
  echo "tests/fixtures/fuzz-regressions/$1"
}

# options TARGET: libFuzzer options of its own. Every table input is written
# to a file, opened and read whole, so table inputs are kept to 8 KB: small
# tables reach the same code many times faster (the whole seeds are replayed
# by the unit tests).
options() {
  case $1 in
    dbf_table) echo -max_len=8192 ;;
  esac
}

CXX=${ZELVOR_FUZZ_CXX:-clang++-14}
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER="$CXX" \
  -DZELVOR_FUZZ=ON -DZELVOR_TESTS=OFF >/dev/null || exit 1
cmake --build "$BUILD" --target "${TARGETS[@]/%/_fuzzer}" || exit 1

failed=0
for target in "${TARGETS[@]}"; do
  seed_folder="$BUILD/seeds/$target"
  corpus="$BUILD/corpus/$target"
  findings="$BUILD/findings/$target"
  log="$BUILD/$target.log"
  rm -rf "$seed_folder" "$findings"
  mkdir -p "$seed_folder" "$corpus" "$findings"
  for place in $(seeds "$target"); do
    [ -e "$place" ] && find "$place" -type f -exec cp -t "$seed_folder" {} +
  done
  echo "== fuzzing $target for ${SECONDS_PER_TARGET}s from $(ls "$seed_folder" | wc -l) seeds"
  "$BUILD/fuzz/${target}_fuzzer" -max_total_time="$SECONDS_PER_TARGET" -timeout=30 $(options "$target") \
    -print_final_stats=1 -artifact_prefix="$findings/" "$corpus" "$seed_folder" >"$log" 2>&1
  status=$?
  grep -E '^#[0-9]+[[:space:]]+DONE|^stat::number_of_executed_units|^stat::peak_rss_mb' "$log"
  if [ "$status" -ne 0 ] || [ -n "$(ls -A "$findings")" ]; then
    echo "!! $target: finding (exit status $status), input in $findings; log $log:"
    tail -n 60 "$log"
    failed=1
  fi
done
exit "$failed"
