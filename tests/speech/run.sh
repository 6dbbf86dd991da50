#!/usr/bin/env bash
# What a screen reader really speaks: the installed program and Orca on Xvfb with openbox, on a
# session bus of their own, read from Orca's debug log. speak.sh: after Add, Update, Remove, Load
# and Empty the new list total is spoken, and the image figure once a count ends, once (also after
# Load and Empty); while nothing changes (the chosen-directories window open, its follow timer
# ticking) nothing is spoken and the program sends no accessibility event; the disc image
# window's medium is heard by name. burn.sh: a whole job by keyboard, to a burned disc. Skipped
# (status 77) with a message where Orca cannot start (also while another Orca of the same user
# runs: Orca refuses to start beside it).
# Nothing started here outlives the run: every process carries TOLVANE_SPEECH=$work in its
# environment and is ended at the end.
# Usage: run.sh CMAKE BUILD_DIR [SCRIPT], SCRIPT the keys and checks (speak.sh unless given)
set -euo pipefail
cmake="$1"
build="$2"
script="${3:-speak.sh}"
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/../e2e/xvfb.sh"

skip() {
  echo "skipped: $* (scripts/setup.sh installs it)"
  exit 77
}
for p in Xvfb openbox orca xdotool dbus-run-session; do
  command -v "$p" >/dev/null || skip "missing $p"
done

work="$(mktemp -d)"
started_processes() { tagged_processes "TOLVANE_SPEECH=$work"; }
cleanup() {
  set +e
  local pid
  for pid in $(started_processes); do kill "$pid" 2>/dev/null; done
  sleep 0.5
  for pid in $(started_processes); do kill -KILL "$pid" 2>/dev/null; done
  stop_session
  rm -rf "$work"
}
trap cleanup EXIT

prefix="$work/prefix"
"$cmake" --install "$build" --prefix "$prefix" >/dev/null

start="$work/home"
mkdir -p "$start/music"
start="$(cd "$start" && pwd -P)"
head -c 5000 /dev/zero >"$start/a.bin"
head -c 1 /dev/zero >"$start/b.bin"

start_xvfb
mkdir -m 700 "$work/runtime"
cd /
set +e
env -i HOME="$start" DISPLAY="$DISPLAY" PATH="$prefix/bin:/usr/bin:/bin" LANG=C.UTF-8 \
  XDG_RUNTIME_DIR="$work/runtime" TOLVANE_SPEECH="$work" WORK="$work" START="$start" \
  ${ASAN_OPTIONS:+ASAN_OPTIONS="$ASAN_OPTIONS"} ${UBSAN_OPTIONS:+UBSAN_OPTIONS="$UBSAN_OPTIONS"} \
  LSAN_OPTIONS="suppressions=$here/../e2e/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}" \
  dbus-run-session -- bash "$here/$script" 2>&1 |
  grep -v -e 'Failed to set fd limit' -e 'Activating service' -e 'Successfully activated'
exit "${PIPESTATUS[0]}"
