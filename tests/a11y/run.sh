#!/usr/bin/env bash
# Reads every window of the installed program through the accessibility bus (AT-SPI), as a
# screen reader does: install into a temporary prefix, start Xvfb, and run read_windows.py on a
# session bus of its own (dbus-run-session), whose accessibility bus the bus launcher starts on
# demand. Skipped (status 77) where the packages are missing; scripts/setup.sh installs them.
# Nothing started here outlives the run: every process carries TOLVANE_A11Y=$work in its
# environment and is ended at the end.
# Usage: run.sh CMAKE BUILD_DIR
set -euo pipefail
cmake="$1"
build="$2"
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/../e2e/xvfb.sh"

skip() {
  echo "SKIPPED: $* (scripts/setup.sh installs it)"
  exit 77
}
require_tools Xvfb dbus-run-session
launcher=""
for l in /usr/libexec/at-spi-bus-launcher /usr/lib/at-spi2-core/at-spi-bus-launcher; do
  [ -x "$l" ] && launcher="$l"
done
[ -n "$launcher" ] || skip "missing the accessibility bus launcher (at-spi2-core)"
python=""
for p in /usr/bin/python3 "$(command -v python3 || true)"; do
  if [ -n "$p" ] && "$p" -c 'import pyatspi' 2>/dev/null; then
    python="$p"
    break
  fi
done
[ -n "$python" ] || skip "missing pyatspi (python3-pyatspi)"

work="$(mktemp -d)"

started_processes() { tagged_processes "TOLVANE_A11Y=$work"; }

cleanup() {
  set +e
  local pid
  # The bus launcher and the accessibility bus end with the session bus; give them a moment.
  wait_until 3 eval '[ -z "$(started_processes)" ]'
  local left
  left="$(started_processes | paste -sd, -)"
  [ -z "$left" ] || echo "ending what the run left: $(ps -o pid=,args= -p "$left" 2>&1)"
  for pid in $(started_processes); do end_process "$pid"; done
  stop_session
  rm -rf "$work"
}
trap cleanup EXIT

prefix="$work/prefix"
"$cmake" --install "$build" --prefix "$prefix" >/dev/null

# The start folder: two files, two sub-folders (one hidden) and the DATA folder the program makes.
start="$work/home"
mkdir -p "$start/music" "$start/.hidden"
start="$(cd "$start" && pwd -P)"
head -c 5000 /dev/zero >"$start/a.bin"
head -c 1 /dev/zero >"$start/b.bin"

start_xvfb
mkdir -m 700 "$work/runtime"
cd /
env -i HOME="$start" DISPLAY="$DISPLAY" PATH="$prefix/bin:/usr/bin:/bin" LANG=C.UTF-8 \
  XDG_RUNTIME_DIR="$work/runtime" TOLVANE_A11Y="$work" QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 \
  ${ASAN_OPTIONS:+ASAN_OPTIONS="$ASAN_OPTIONS"} ${UBSAN_OPTIONS:+UBSAN_OPTIONS="$UBSAN_OPTIONS"} \
  LSAN_OPTIONS="suppressions=$here/../e2e/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}" \
  dbus-run-session -- "$python" "$here/read_windows.py" "$prefix/bin/tolvane" "$start" 2>&1 |
  grep -v -e 'Failed to set fd limit' -e 'Activating service' -e 'Successfully activated' \
    -e 'SpiRegistry daemon is running'
exit "${PIPESTATUS[0]}"
