#!/bin/bash
# The program's first frame against a minimal Qt window's (QMainWindow + QTreeWidget), on an
# Xvfb of its own with no window manager: ROUNDS paired rounds of bench_first_frame, each in a
# fresh empty folder, with the settings in a folder of the run's own. Prints each round, the
# medians, and the programs' paired ratio to the minimal window. Removes everything it made.
# Further programs (another build's tolvane) are timed in the same rounds.
#   bench/start/start_xvfb.sh BUILD_DIR [ROUNDS [PROGRAM...]]
# e.g. bench/start/start_xvfb.sh build/ci 41
set -euo pipefail
build="$1"
rounds="${2:-41}"
shift $(($# < 2 ? $# : 2))
others=()
for p in "$@"; do others+=("$(realpath "$p")"); done
here="$(cd "$(dirname "$0")/../.." && pwd)"
timer="$build/bench/start/bench_first_frame"
minimal="$build/bench/start/bench_minimal_window"
program="$build/app/tolvane"
for f in "$timer" "$minimal" "$program"; do
  [ -x "$f" ] || { echo "missing $f (cmake --build $build --target tolvane bench_first_frame bench_minimal_window)"; exit 1; }
done
# shellcheck source=tests/e2e/xvfb.sh
source "$here/tests/e2e/xvfb.sh"

top="$(mktemp -d "${TOLVANE_BENCH_DIR:-/tmp}/tolvane-first-frame-XXXXXX")"
trap 'stop_session; rm -rf "$top"' EXIT
start_xvfb
export XDG_CONFIG_HOME="$top/config" HOME="$top/home" TOLVANE_BENCH_DIR="$top"
export XDG_RUNTIME_DIR="$top/runtime" DBUS_SESSION_BUS_ADDRESS="disabled:" LANG="${LANG:-C.UTF-8}"
mkdir -p "$top/config" "$top/home"
mkdir -m 700 "$top/runtime"
echo "load before: $(uptime)"
"$timer" "$rounds" Tolvane "$(realpath "$minimal")" "$(realpath "$program")" "${others[@]}"
echo "load after: $(uptime)"
