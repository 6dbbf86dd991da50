#!/usr/bin/env bash
# A dialog opened by keyboard from the menu bar gives the focus back to the control that had it,
# once it closes: the installed program on Xvfb with openbox, the menu entered with Alt and the
# arrows, Settings closed with Escape and About with its OK. The focus is read through the accessibility bus
# (AT-SPI), as a screen reader finds it. Skipped (status 77) where the packages are missing.
# Nothing started here outlives the run: every process carries TOLVANE_MENU_FOCUS=$work in its
# environment and is ended at the end.
# Usage: menu_focus.sh CMAKE BUILD_DIR
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/xvfb.sh"

fail() {
  echo "FAIL: $*"
  exit 1
}

# The focused object of the program: "ROLE NAME", or nothing.
focused() {
  /usr/bin/python3 - "$program_pid" <<'PY'
import sys
import pyatspi

def walk(node):
    for child in node:
        if child is None:
            continue
        if child.getState().contains(pyatspi.STATE_FOCUSED):
            print(child.getRoleName(), child.name)
            sys.exit(0)
        walk(child)

for app in pyatspi.Registry.getDesktop(0):
    if app is not None and app.get_process_id() == int(sys.argv[1]):
        for window in app:
            if window is not None and window.getState().contains(pyatspi.STATE_ACTIVE):
                walk(window)
PY
}

focus_is() { [ "$(focused 2>/dev/null)" = "$1" ]; }

if [ "${1:-}" = "--session" ]; then # run on the session bus of its own, from below
  start_openbox "$WORK/openbox"
  cd "$START"
  tolvane >"$WORK/tolvane.out" 2>&1 &
  program_pid=$!
  main="$(wait_for_window Tolvane 30)" || fail "the main window did not open"
  wait_focus "$main" 10 || fail "the main window did not take the focus"
  # The focus away from the first control, where the window puts it anyway.
  wait_until 10 eval 'focused | grep -q .' || fail "no control has the focus"
  xdotool key Tab
  sleep 1
  before="$(focused)"
  case "$before" in "" | "menu bar"*) fail "Tab left the focus at '$before'" ;; esac
  # Settings is the bar's third entry, About its fourth: TITLE:CLOSING KEY:KEYS TO THE ENTRY.
  for entry in "Tolvane - Settings:Escape:Right Right" "About Tolvane:Return:Right Right Right"; do
    title="${entry%%:*}"
    close="${entry#*:}"
    close="${close%%:*}"
    xdotool key alt
    sleep 0.5
    for k in ${entry##*:}; do
      xdotool key "$k"
      sleep 0.3
    done
    xdotool key Return
    dialog="$(wait_for_window "$title" 10)" || fail "Return on the menu entry did not open $title"
    wait_focus "$dialog" 10 || true
    sleep 0.5
    xdotool key "$close"
    wait_gone "$title" 10 || fail "$close did not close $title"
    wait_until 5 focus_is "$before" ||
      fail "after $title closed the focus is at '$(focused)', not back at '$before'"
  done
  echo "the focus came back to '$before' after Settings and About, opened from the menu bar"
  xdotool key ctrl+q
  wait "$program_pid" || fail "the program ended with status $?"
  stop_session
  exit 0
fi

cmake="$1"
build="$2"
require_tools Xvfb openbox xdotool dbus-run-session
/usr/bin/python3 -c 'import pyatspi' 2>/dev/null || {
  echo "SKIPPED: pyatspi is not installed (scripts/setup.sh installs it)"
  exit 77
}
work="$(mktemp -d)"
started_processes() { tagged_processes "TOLVANE_MENU_FOCUS=$work"; }
cleanup() {
  set +e
  wait_until 3 eval '[ -z "$(started_processes)" ]'
  local pid
  for pid in $(started_processes); do end_process "$pid"; done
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
start_xvfb
mkdir -m 700 "$work/runtime"
cd /
set +e
env -i HOME="$start" DISPLAY="$DISPLAY" PATH="$prefix/bin:/usr/bin:/bin" LANG=C.UTF-8 \
  XDG_RUNTIME_DIR="$work/runtime" TOLVANE_MENU_FOCUS="$work" WORK="$work" START="$start" \
  QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 \
  ${ASAN_OPTIONS:+ASAN_OPTIONS="$ASAN_OPTIONS"} ${UBSAN_OPTIONS:+UBSAN_OPTIONS="$UBSAN_OPTIONS"} \
  LSAN_OPTIONS="suppressions=$here/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}" \
  dbus-run-session -- bash "$here/menu_focus.sh" --session 2>&1 |
  grep -v -e 'Failed to set fd limit' -e 'Activating service' -e 'Successfully activated' \
    -e 'SpiRegistry daemon is running'
exit "${PIPESTATUS[0]}"
