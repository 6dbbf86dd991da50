#!/usr/bin/env bash
# Starts the real program under Xvfb in a fresh working folder, finds its window titled
# "Tolvane", ends it through the Quit menu entry (Alt+Q, the entry's mnemonic) and expects exit
# status 0 and the DATA folder made in the working folder. Exit 77 (skipped) without Xvfb.
set -euo pipefail
bin="$1"
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/../e2e/xvfb.sh"
require_tools Xvfb xwininfo xdotool

work="$(mktemp -d)"
pid=""
cleanup() {
  set +e
  [ -z "$pid" ] || end_process "$pid"
  stop_session
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAILED: $*"
  [ -s "$work/out.log" ] && { echo "--- program output"; cat "$work/out.log"; }
  exit 1
}
mkdir "$work/cfg" "$work/start"
mkdir -m 700 "$work/runtime"

start_xvfb
# A session bus of the test's own, ended with it: without one, the program's first use of the
# bus would autolaunch one (dbus-launch, dbus-daemon) that outlives the test.
start_session_bus "$work/runtime" || fail "the test's session bus did not start"
(cd "$work/start" && exec env -u QT_QPA_PLATFORM XDG_CONFIG_HOME="$work/cfg" \
  XDG_RUNTIME_DIR="$work/runtime" "$bin" >"$work/out.log" 2>&1) &
pid=$!

win="$(wait_for_window Tolvane 30)" || fail "no window titled Tolvane appeared"
xwininfo -id "$win" | grep -E 'xwininfo|Width|Height'
wait_focus "$win" 10 || fail "the window did not take the focus"
xdotool key --clearmodifiers alt+q
wait_until 10 eval '! kill -0 "$pid" 2>/dev/null' || fail "the program did not end after Quit"
rc=0
wait "$pid" || rc=$?
pid=""
echo "exit status $rc"
[ "$rc" -eq 0 ] || fail "exit status $rc"
[ -d "$work/start/DATA" ] || fail "no DATA folder in the working folder"
echo "passed: window found, Quit ended the program with status 0"
