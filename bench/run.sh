#!/usr/bin/env bash
# Builds a Release zelvor and the floor program (bench/floor.cpp, with the
# release build's flags, not part of the product) in build-bench/, and times
# zelvor against dbview, dbfdump and the floor on generated reports of 1,000
# to 99,990 rows; prints one table. See bench/benchmark.py.
#   bench/run.sh                 every size, 7 runs of each command
#   bench/run.sh --smoke         1,000 rows, one run each (./test.sh runs this)
#   bench/run.sh --repeat 3 --sizes 1000 10000
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(dirname "$here")"

cmake -S "$root" -B "$root/build-bench" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZELVOR_TESTS=OFF >/dev/null
cmake --build "$root/build-bench" --target zelvor >/dev/null
floor="$root/build-bench/floor"
if [ ! "$floor" -nt "$here/floor.cpp" ] || [ ! "$floor" -nt "$here/run.sh" ]; then
  "${CXX:-c++}" -std=c++20 -O3 -DNDEBUG -Wall -Wextra -static-libstdc++ -static-libgcc -o "$floor" \
    "$here/floor.cpp"
fi

exec python3 "$here/benchmark.py" --zelvor "$root/build-bench/zelvor" --floor "$floor" "$@"
