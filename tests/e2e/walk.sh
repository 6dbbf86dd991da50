#!/usr/bin/env bash
# A walk through the installed program on a real X server, as a user would take it: install
# into a temporary prefix, start the program through its desktop launcher in a temporary home
# folder, add the folder on show to the directory list, save the list as LIST, empty the list
# (saved as EMPTY to prove it), load LIST back and save it again as COPY, then quit. The list
# files on disk must hold exactly the expected bytes, and nothing the program started may outlive
# it (the walk gives it a session bus of its own, ended at the end). The tool buttons are clicked
# with xdotool at their places in the window; the dialogs are typed into.
# Usage: walk.sh CMAKE BUILD_DIR
set -euo pipefail
cmake="$1"
build="$2"
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/xvfb.sh"
require_tools Xvfb xdotool

work="$(mktemp -d)"
program_pid=""

# Every process the program starts inherits TOLVANE_WALK=$work from it: these are the ones the
# walk must end, whatever they did to leave its process group.
started_processes() { tagged_processes "TOLVANE_WALK=$work"; }

cleanup() {
  set +e
  if [ -n "$program_pid" ]; then
    kill "$program_pid" 2>/dev/null
    wait "$program_pid" 2>/dev/null
  fi
  for pid in $(started_processes); do end_process "$pid"; done
  stop_session
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*"
  if [ -s "$work/program.log" ]; then
    echo "-- program output:"
    cat "$work/program.log"
  fi
  exit 1
}

prefix="$work/prefix"
"$cmake" --install "$build" --prefix "$prefix" >/dev/null
launcher="$prefix/share/applications/org.tolvane.Tolvane.desktop"

# The home folder, which the launcher makes the start directory: five files of 0, 1, 2048, 2049
# and 5000 bytes take 0 + 1 + 1 + 2 + 3 = 7 sectors.
home="$work/home"
mkdir -p "$home"
home="$(cd "$home" && pwd -P)"
for size in 0 1 2048 2049 5000; do head -c "$size" /dev/zero >"$home/file$size.bin"; done
sectors=7

start_xvfb
eval "set -- $(sed -n 's/^Exec=//p' "$launcher")"
cd /
mkdir -m 700 "$work/runtime"
# A session bus of the walk's own, ended with it: without one, the program's first use of the
# bus would autolaunch one (dbus-launch, dbus-daemon) that outlives the walk.
start_session_bus "$work/runtime" || fail "the walk's session bus did not start"
env -i HOME="$home" DISPLAY="$DISPLAY" PATH="$prefix/bin:/usr/bin:/bin" LANG=C.UTF-8 \
  XDG_RUNTIME_DIR="$work/runtime" DBUS_SESSION_BUS_ADDRESS="$DBUS_SESSION_BUS_ADDRESS" \
  TOLVANE_WALK="$work" \
  ${ASAN_OPTIONS:+ASAN_OPTIONS="$ASAN_OPTIONS"} ${UBSAN_OPTIONS:+UBSAN_OPTIONS="$UBSAN_OPTIONS"} \
  LSAN_OPTIONS="suppressions=$here/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}" \
  "$@" >"$work/program.log" 2>&1 &
program_pid=$!

main="$(wait_for_window Tolvane 30)" || fail "the main window titled Tolvane did not appear"
# Docks and task bars tie the window to its launcher by the window's class.
wm_class="$(sed -n 's/^StartupWMClass=//p' "$launcher")"
xprop -id "$main" WM_CLASS | grep -q "\"$wm_class\"\$" ||
  fail "the launcher's StartupWMClass=$wm_class is not the window's $(xprop -id "$main" WM_CLASS)"

# No message box may be open between the steps, and the main window is the only "Tolvane".
no_box() {
  local boxes
  boxes="$(xdotool search --onlyvisible --name '^(Warning|Error|Information|Confirm)$' 2>/dev/null || true)"
  [ -z "$boxes" ] || fail "$1: a message box is open"
  [ "$(xdotool search --onlyvisible --name '^Tolvane$' 2>/dev/null | wc -l)" -eq 1 ] ||
    fail "$1: an error report (a second window titled Tolvane) is open"
}

# Tool buttons are 25 x 25 at top 3 below the menu bar; a click 36 pixels below the window's
# top lands on them for any menu bar between 9 and 33 pixels high.
click_button() {
  xdotool mousemove --window "$main" $(($1 + 12)) 36 click 1
}

# In the dialog TITLE, type NAME and press Enter; the dialog must close.
answer_dialog() {
  local title="$1" name="$2" id
  id="$(wait_for_window "$title" 10)" || fail "dialog '$title' did not open"
  wait_focus "$id" 10 || fail "dialog '$title' did not take the keyboard focus"
  [ -z "$name" ] || xdotool type --delay 20 "$name"
  xdotool key Return
  wait_gone "$title" 10 || fail "window '$title' is still open"
}

save_as() {
  click_button 216 # Save directorylist
  answer_dialog "Tolvane - Save directorylist" "$1"
  no_box "saving $1"
}

list_file() { # the bytes of a list file whose first slot holds NAME with SECTORS, or none
  local free=250
  if [ -n "$1" ]; then
    printf '%s?%s\r\n' "$1" "$2"
    free=249
  fi
  for ((i = 0; i < free; i++)); do printf '#?0\r\n'; done
}

check_file() { # check_file FILE EXPECTED_FILE
  [ -f "$1" ] || fail "$1 was not written (DATA holds: $(ls -A "$home/DATA" 2>&1))"
  cmp -s "$1" "$2" || fail "$1 differs from the expected list file:"$'\n'"$(cmp "$1" "$2" 2>&1)"$'\n'"$(head -c 300 "$1" | od -c | head -n 8)"
}

no_box "start"
[ -d "$home/DATA" ] || fail "no DATA folder in the start directory $home"

click_button 8 # Add directory to list
no_box "adding the folder on show"

save_as list # the edit turns it into LIST, the file type adds .TVL
list_file "$home" "$sectors" >"$work/expected-list"
check_file "$home/DATA/LIST.TVL" "$work/expected-list"
[ "$(wc -c <"$home/DATA/LIST.TVL")" -eq $((${#home} + 1 + ${#sectors} + 2 + 249 * 5)) ] ||
  fail "LIST.TVL has the wrong length"

click_button 88 # Empty directorylist, confirmed with Enter (Yes)
answer_dialog Confirm ""
no_box "emptying the list"
save_as EMPTY
list_file "" 0 >"$work/expected-empty"
check_file "$home/DATA/EMPTY.TVL" "$work/expected-empty"

click_button 184 # Load directorylist
answer_dialog "Tolvane - Load directorylist" LIST
no_box "loading LIST"
save_as COPY
check_file "$home/DATA/COPY.TVL" "$work/expected-list"

click_button 360 # Quit program
wait_until 10 eval '! kill -0 "$program_pid" 2>/dev/null' || fail "the program did not end after Quit"
status=0
wait "$program_pid" || status=$?
program_pid=""
[ "$status" -eq 0 ] || fail "the program ended with status $status"
[ ! -e "$home/.config/tolvane/TOLVANE.INI" ] || fail "the walk wrote a settings file"
# The program has ended and was reaped: whatever it started is in /proc by now.
left="$(started_processes | paste -sd, -)"
[ -z "$left" ] || fail "the program left processes running: $(ps -o pid=,args= -p "$left" 2>&1)"
echo "walk passed: LIST, EMPTY and COPY hold the expected bytes"
