#!/usr/bin/env bash
# Takes the README's pictures of the program's windows, each cropped to its window with the
# window manager's frame, at the size it opens at:
#   main-window.png   the main window restored to its designed 567 x 400, the demo list loaded
#   disc-image.png    "Disc image" (Ctrl+I)
#   split-discs.png   "Split over discs" (Alt+D in the disc image window)
#   write-image.png   "Write image" (Alt+W)
#   burn.png          "Burn" (Alt+B), a stdio: pseudo-drive typed in and its medium read
# It starts the program on a virtual X server (Xvfb) with openbox as the window manager, in a
# small demo folder of sparse files (no disk used), loads a list of that folder and two of its
# sub-folders, opens each window by its keys (xdotool) and cuts it out of the server's
# framebuffer (scripts/xwd_crop.py, which writes a PNG of at most 256 colours).
# Usage: scripts/screenshot.sh [PROGRAM [FOLDER]]
# (defaults: build/release/app/tolvane, else build/ci/app/tolvane; and docs). Needs Xvfb,
# openbox, xdotool, xprop, xwininfo, python3, and xorriso for the Burn window's medium.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
default_program="$root/build/release/app/tolvane"
[ -x "$default_program" ] || default_program="$root/build/ci/app/tolvane"
program="$(realpath "${1:-$default_program}")"
output="$(realpath -m "${2:-$root/docs}")"
for tool in Xvfb openbox xdotool xprop xwininfo python3 xorriso; do
  command -v "$tool" >/dev/null || { echo "missing tool: $tool"; exit 1; }
done
[ -x "$program" ] || { echo "no program at $program (build it first: scripts/build.sh)"; exit 1; }
source "$root/tests/e2e/xvfb.sh"

work="$(mktemp -d)"
# The demo folder sits at /tmp/Holiday and the pseudo-drive's file at /tmp/disc.iso when those
# names are free, so the pictures show short neutral paths; otherwise inside the temporary folder.
own=()
neutral() { # neutral VARIABLE NAME dir|file: VARIABLE=/tmp/NAME if it was free, else $work/NAME
  local -n path="$1"
  path="/tmp/$2"
  if [ "$3" = dir ] && mkdir "$path" 2>/dev/null; then own+=("$path"); return; fi
  if [ "$3" = file ] && (set -o noclobber; : >"$path") 2>/dev/null; then
    rm -f "$path"
    own+=("$path")
    return
  fi
  path="$work/$2"
  [ "$3" = file ] || mkdir "$path"
}
neutral demo Holiday dir
neutral disc disc.iso file
program_pid=""
cleanup() {
  set +e
  if [ -n "$program_pid" ]; then
    kill "$program_pid" 2>/dev/null
    wait "$program_pid" 2>/dev/null
  fi
  stop_session
  for path in "${own[@]}"; do rm -rf "$path"; done
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "$*"
  [ -s "$work/program.log" ] && cat "$work/program.log"
  exit 1
}

# The demo start directory: a few sub-folders and files of assorted sizes, sparse. Photos and
# Videos are large enough that the three folders need two CDs.
mkdir -p "$demo"/{Music,Photos,Videos} "$demo/DATA" "$work/config" "$work/runtime"
chmod 700 "$work/runtime"
for entry in "beach.jpg 2481152" "boat.jpg 3150848" "harbour.jpg 1986560" "notes.txt 1207" \
             "route.gpx 48213" "sunset.jpg 2760704" "ferry.mp4 48234496" "playlist.m3u 913" \
             "Photos/IMG_0001.CR2 25165824" "Photos/IMG_0002.CR2 24903680" \
             "Photos/IMG_0003.CR2 26214400" "Photos/album.pdf 310378496" \
             "Videos/harbour.mp4 402653184" "Videos/ferry.mp4 96468992" \
             "Music/01 Waves.flac 31457280" "Music/02 Gulls.flac 28311552"; do
  name="${entry% *}"
  truncate -s "${entry##* }" "$demo/$name"
done

# The list the program loads (Ctrl+O, LIST): the demo folder and two of its sub-folders, each
# with the sectors of its own files, in the list file's format (NAME?SECTORS, CR LF, 250 slots).
sectors_of() {
  local total=0 size
  for f in "$1"/*; do
    [ -f "$f" ] || continue
    size="$(stat -c %s "$f")"
    total=$((total + (size + 2047) / 2048))
  done
  echo "$total"
}
{
  for folder in "$demo" "$demo/Photos" "$demo/Videos"; do
    printf '%s?%s\r\n' "$folder" "$(sectors_of "$folder")"
  done
  for ((i = 3; i < 250; i++)); do printf '#?0\r\n'; done
} >"$demo/DATA/LIST.TVL"

start_xvfb -fbdir "$work"
start_openbox "$work/openbox" || exit 1
start_session_bus "$work/runtime" || exit 1
cd "$demo"
env -i HOME="$work" DISPLAY="$DISPLAY" PATH=/usr/bin:/bin LANG=C.UTF-8 \
  XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/runtime" \
  DBUS_SESSION_BUS_ADDRESS="$DBUS_SESSION_BUS_ADDRESS" \
  "$program" >"$work/program.log" 2>&1 &
program_pid=$!

# The rectangle of a window with its frame, on the screen: "X Y WIDTH HEIGHT".
framed_geometry() {
  local extents x y w h
  extents="$(xprop -id "$1" _NET_FRAME_EXTENTS | sed -n 's/.*= *//p' | tr -d ',')"
  [ -n "$extents" ] || extents="0 0 0 0"
  read -r x y w h < <(xwininfo -id "$1" |
    awk '/Absolute upper-left X/ { x = $4 } /Absolute upper-left Y/ { y = $4 }
         /^  Width:/ { w = $2 } /^  Height:/ { h = $2 } END { print x, y, w, h }')
  set -- $extents
  echo "$((x - $1)) $((y - $3)) $((w + $1 + $2)) $((h + $3 + $4))"
}

# picture ID NAME: waits for the program to draw, then crops the window's frame into NAME.png.
picture() {
  xdotool mousemove 1590 1190
  sleep 1.5
  mkdir -p "$output"
  python3 "$root/scripts/xwd_crop.py" "$work/Xvfb_screen0" $(framed_geometry "$1") "$output/$2.png"
  echo "wrote $output/$2.png ($(client_geometry "$1" | tr ' ' x) without the frame)"
}

# open_window KEYS TITLE: presses KEYS and prints the id of the window TITLE once it has the focus.
open_window() {
  local id
  xdotool key --clearmodifiers "$1"
  id="$(wait_for_window "$2" 20)" || fail "the window '$2' did not appear"
  wait_focus "$id" 10 || fail "the window '$2' did not take the focus"
  echo "$id"
}

# place ID X Y: the window's frame to X Y (each window in its own place, none over another).
place() {
  local extents
  extents="$(xprop -id "$1" _NET_FRAME_EXTENTS | sed -n 's/.*= *//p' | tr -d ',')"
  set -- "$1" "$2" "$3" ${extents:-0 0 0 0}
  xdotool windowmove --sync "$1" $(($2 + $4)) $(($3 + $6))
}

main="$(wait_for_window Tolvane 20)" || fail "the main window did not appear"
wait_focus "$main" 10 || fail "the main window did not take the focus"
# It opens maximised, as designed; restored (openbox's Super+Down here), its outer size is the
# designed 567 x 400.
xdotool key --clearmodifiers super+Down
framed_size() { framed_geometry "$1" | cut -d' ' -f3-; }
wait_until 10 eval '[ "$(framed_size "$main")" = "567 400" ]' ||
  fail "the restored main window is $(framed_size "$main") with its frame, not 567 400"
place "$main" 0 0

# Load LIST (Ctrl+O, the name typed, Enter): the status bar and the fill show the plan.
load="$(open_window ctrl+o "Tolvane - Load directorylist")"
xdotool type --delay 20 LIST
xdotool key Return
wait_gone "Tolvane - Load directorylist" 10 || fail "the load dialog did not close"
wait_focus "$main" 10 || fail "the main window did not take the focus back"
picture "$main" main-window

image="$(open_window ctrl+i "Tolvane - Disc image")"
place "$image" 620 0
picture "$image" disc-image

split="$(open_window alt+d "Tolvane - Split over discs")"
place "$split" 0 450
picture "$split" split-discs
xdotool key Escape
wait_gone "Tolvane - Split over discs" 10 || fail "the split window did not close"

wait_focus "$image" 10 || fail "the disc image window did not take the focus back"
write="$(open_window alt+w "Tolvane - Write image")"
place "$write" 0 450
picture "$write" write-image
xdotool key Escape
wait_gone "Tolvane - Write image" 10 || fail "the write image window did not close"

# Burn: once xorriso -devices has answered (it finds no drive here), the pseudo-drive's address
# is typed into the drive box and Enter reads its medium.
wait_focus "$image" 10 || fail "the disc image window did not take the focus back"
burn="$(open_window alt+b "Tolvane - Burn")"
place "$burn" 0 450
xorriso_done() { ! pgrep -P "$program_pid" -x xorriso >/dev/null; }
sleep 0.5
wait_until 20 xorriso_done || fail "xorriso -devices did not end"
xdotool key --clearmodifiers alt+d ctrl+a
xdotool type --delay 20 "stdio:$disc"
xdotool key Return
sleep 0.5
wait_until 20 xorriso_done || fail "reading the medium did not end"
picture "$burn" burn
xdotool key Escape
wait_gone "Tolvane - Burn" 10 || fail "the burn window did not close"
