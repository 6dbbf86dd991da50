#!/usr/bin/env bash
# Sets up what running needs, builds and starts Tolvane in the folder this is run from (its start
# directory). A build that is already there (build/release, or build/ci from scripts/test.sh) is
# brought up to date and used; else build/run is made with the program alone, no tests. What
# setting up and building say goes to standard error: standard output is the program's own
# (scripts/tolvane.sh --version prints the version alone).
set -euo pipefail
here="$(pwd)"
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh" run >&2
build=""
for dir in release ci run; do
  if [ -f "$root/build/$dir/CMakeCache.txt" ]; then
    build="$root/build/$dir"
    break
  fi
done
if [ -z "$build" ]; then
  build="$root/build/run"
  cmake --preset release -B "$build" -DTOLVANE_TESTS=OFF -DTOLVANE_BENCH=OFF >/dev/null
fi
cmake --build "$build" -j "$(nproc)" --target tolvane >&2
cd "$here"
exec "$build/app/tolvane" "$@"
