#!/usr/bin/env bash
# The layer check (scripts/check-layers.sh), the format check (clang-format, the project's
# .clang-format) over every C++ file git tracks, and clang-tidy (the project's .clang-tidy) over
# the program's sources, from the compile database of a configured build.
# Usage: scripts/lint.sh [BUILD_DIR]   (default build/ci)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build/ci}"
cd "$root"

echo "-- layers"
./scripts/check-layers.sh

echo "-- clang-format"
git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror

echo "-- clang-tidy"
[ -f "$build/compile_commands.json" ] || { echo "no compile database in $build"; exit 1; }
# g++'s -Wconversion leaves signed/unsigned mixes alone; clang's would warn on them.
run-clang-tidy -p "$build" -quiet -j "$(nproc)" -extra-arg=-Wno-sign-conversion \
  "$root/(platform|model|jobs|toolkit|windows|app)/" >"$build/clang-tidy.log" 2>&1 || {
  grep -E "(warning|error):" "$build/clang-tidy.log" | sort -u | head -n 50
  echo "clang-tidy found problems (all of them: $build/clang-tidy.log)"
  exit 1
}
echo "lint passed"
