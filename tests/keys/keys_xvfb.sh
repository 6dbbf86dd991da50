#!/usr/bin/env bash
# The real program on a real X server (Xvfb), driven by keys alone: add the folder on show
# (Insert), enter its sub-folder from the folder box and add it, save the list (Ctrl+S), open the
# chosen-directories window (Ctrl+L), view the first folder (Enter) and remove the second (Delete),
# update the folder on show (F5), save, empty the list (Ctrl+Delete, confirmed with Enter), save,
# load the first list back (Ctrl+O) and save it again, open and close the disc image window
# (Ctrl+I), the drive dialog (Ctrl+D), the settings (Alt+S), the about dialog (Alt+A) and the help
# (F1), and quit (Ctrl+Q). The list files on disk
# must hold exactly the expected bytes. There is no window manager: the script gives the keyboard
# focus to each window that opens, as a window manager would, and never touches the mouse.
# Usage: keys_xvfb.sh PROGRAM. Exit 77 (skipped) without Xvfb or xdotool.
set -euo pipefail
bin="$1"
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/../e2e/xvfb.sh"
require_tools Xvfb xdotool

work="$(mktemp -d)"
program_pid=""
cleanup() {
  set +e
  [ -z "$program_pid" ] || end_process "$program_pid"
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

# The start directory: five files of 0, 1, 2048, 2049 and 5000 bytes take 7 sectors; its one
# sub-folder holds 2 sectors.
start="$work/start"
mkdir -p "$start/sub" "$work/cfg"
mkdir -m 700 "$work/runtime"
start="$(cd "$start" && pwd -P)"
for size in 0 1 2048 2049 5000; do head -c "$size" /dev/zero >"$start/file$size.bin"; done
head -c 4096 /dev/zero >"$start/sub/four.bin"

start_xvfb || exit 1
start_session_bus "$work/runtime" || fail "the session bus did not start"
(cd "$start" && exec env -u QT_QPA_PLATFORM HOME="$work" XDG_CONFIG_HOME="$work/cfg" \
  XDG_RUNTIME_DIR="$work/runtime" LANG=C.UTF-8 \
  "$bin" >"$work/program.log" 2>&1) &
program_pid=$!

main="$(wait_for_window Tolvane 30)" || fail "the main window titled Tolvane did not appear"

# Gives the keyboard focus to the window TITLE once it is open (a window manager's part). Keys
# sent after that reach the program after everything sent before, in order.
focus() {
  local id
  id="$(wait_for_window "$1" 10)" || fail "window '$1' did not open (open: $(open_windows))"
  wait_focus "$id" 10 || fail "window '$1' did not take the focus"
}
focus_main() {
  wait_focus "$main" 10 || fail "the main window did not take the focus"
}
open_windows() { xdotool search --onlyvisible --name . getwindowname %@ 2>/dev/null | paste -sd, -; }
closed() { wait_gone "$1" 10 || fail "window '$1' is still open"; }
# A window that must stay open: a close would show within the second.
still_open() {
  if wait_gone "$1" 1; then fail "window '$1' closed"; fi
}
key() { xdotool key --clearmodifiers "$@"; }
# No message box may be open between the steps, and the main window is the only "Tolvane".
no_box() {
  local boxes
  boxes="$(xdotool search --onlyvisible --name '^(Warning|Error|Information|Confirm)$' 2>/dev/null || true)"
  [ -z "$boxes" ] || fail "$1: a message box is open"
  [ "$(xdotool search --onlyvisible --name '^Tolvane$' 2>/dev/null | wc -l)" -eq 1 ] ||
    fail "$1: an error report (a second window titled Tolvane) is open"
}

list_file() { # the bytes of a list file holding NAME SECTORS pairs, then free slots
  local used=0
  while [ "$#" -ge 2 ]; do
    printf '%s?%s\r\n' "$1" "$2"
    shift 2
    used=$((used + 1))
  done
  for ((i = used; i < 250; i++)); do printf '#?0\r\n'; done
}
check_file() { # check_file NAME NAME SECTORS ...: DATA/NAME holds exactly that list
  local file="$start/DATA/$1"
  shift
  list_file "$@" >"$work/expected"
  [ -f "$file" ] || fail "$file was not written (DATA holds: $(ls -A "$start/DATA" 2>&1))"
  cmp -s "$file" "$work/expected" || fail "$file differs from the expected list:"$'\n'"$(head -c 300 "$file" | od -c | head -n 8)"
}
save_as() {
  focus_main
  key ctrl+s
  focus "Tolvane - Save directorylist"
  xdotool type --delay 20 "$1"
  key Return
  closed "Tolvane - Save directorylist"
  no_box "saving $1"
}

focus_main
no_box "start"
key Insert # Add directory to list: the start directory, 7 sectors
no_box "adding the start directory"
key End Return # in the folder box: the last row, the sub-folder, entered
key Insert
no_box "adding the sub-folder"
save_as list
check_file LIST.TVL "$start" 7 "$start/sub" 2

focus_main
key ctrl+l # View directorylist
focus "Tolvane - Chosen directories"
key Down Return # the first row selected and viewed: the main window moves to it
# at the next tick of its half-second timer, which shows nowhere outside the program: the one
# wait that is a time
sleep 1.2
key Down Delete # the second row removed
key Escape
closed "Tolvane - Chosen directories"
no_box "viewing the list"

head -c 2048 /dev/zero >"$start/more.bin" # one sector more in the folder now on show
focus_main
key F5 # Update filedisplay: renews the entry of the folder on show
save_as viewed
check_file VIEWED.TVL "$start" 8

focus_main
key ctrl+Delete # Empty directorylist, confirmed with Enter (Yes)
focus Confirm
key Return
closed Confirm
no_box "emptying the list"
save_as empty
check_file EMPTY.TVL

focus_main
key ctrl+o # Load directorylist
focus "Tolvane - Load directorylist"
xdotool type --delay 20 LIST
key Return
closed "Tolvane - Load directorylist"
no_box "loading LIST"
save_as copy
check_file COPY.TVL "$start" 7 "$start/sub" 2

focus_main
key ctrl+i # Disc image: it stays open beside the main window, which goes on taking commands
focus "Tolvane - Disc image"
xdotool windowfocus --sync "$main" 2>/dev/null || fail "the main window could not take the focus"
save_as beside
check_file BESIDE.TVL "$start" 7 "$start/sub" 2
still_open "Tolvane - Disc image"
focus_main
key ctrl+i # the one image window comes to the front again
focus "Tolvane - Disc image"
[ "$(xdotool search --onlyvisible --name '^Tolvane - Disc image$' | wc -l)" -eq 1 ] ||
  fail "Ctrl+I opened a second disc image window"
key Escape
closed "Tolvane - Disc image"

# Where "/" is no mount point (a plain chroot) the picker has no row for it and would move the
# window to another volume on Enter.
if awk '$5 == "/" { found = 1 } END { exit !found }' /proc/self/mountinfo 2>/dev/null; then
  focus_main
  key ctrl+d # Change drive: Escape cannot cancel it, Enter is OK
  focus "Change drive"
  key Escape
  still_open "Change drive"
  key Return
  closed "Change drive"
  no_box "changing drive"
else
  echo "SKIPPED (the change-drive dialog): the mount table has no volume at \"/\" (a chroot?)"
fi

focus_main
key alt+s # the menu entry Settings, by its underlined letter; Escape is Cancel
focus "Tolvane - Settings"
key Escape
closed "Tolvane - Settings"

focus_main
key alt+a # the menu entry About; Escape does not end it, Enter is OK
focus "About Tolvane"
key Escape
still_open "About Tolvane"
key Return
closed "About Tolvane"
no_box "settings and about"

focus_main
key F1 # the main window's help
focus "Tolvane Help"
key Escape
closed "Tolvane Help"

focus_main
key ctrl+q
wait_until 10 eval '! kill -0 "$program_pid" 2>/dev/null' ||
  fail "the program did not end after Ctrl+Q"
status=0
wait "$program_pid" || status=$?
program_pid=""
[ "$status" -eq 0 ] || fail "the program ended with status $status"
echo "passed: every step by keys; LIST, VIEWED, EMPTY and COPY hold the expected bytes"
