#!/usr/bin/env bash
# Takes docs/main-window.png: starts the program on a virtual X server (Xvfb) in a small demo
# folder, adds that folder to the directory list, and captures the main window at its designed
# size (567 x 400) from the server's framebuffer (scripts/xwd_crop.py).
# Usage: scripts/screenshot.sh [PROGRAM [OUTPUT]]
# (defaults: build/release/app/tolvane and docs/main-window.png). Needs Xvfb, xdotool, python3.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
program="$(realpath "${1:-$root/build/release/app/tolvane}")"
output="$(realpath -m "${2:-$root/docs/main-window.png}")"
for tool in Xvfb xdotool xwininfo python3; do
  command -v "$tool" >/dev/null || { echo "missing tool: $tool"; exit 1; }
done
[ -x "$program" ] || { echo "no program at $program (build it first: scripts/build.sh)"; exit 1; }
source "$root/tests/e2e/xvfb.sh"

work="$(mktemp -d)"
# The demo folder sits at /tmp/Holiday when that name is free, so the folder box shows a short
# chain; otherwise inside the temporary folder.
demo=/tmp/Holiday
own_demo=""
if mkdir "$demo" 2>/dev/null; then own_demo="$demo"; else demo="$work/Holiday"; mkdir "$demo"; fi
program_pid=""
cleanup() {
  set +e
  [ -n "$own_demo" ] && rm -rf "$own_demo"
  if [ -n "$program_pid" ]; then
    kill "$program_pid" 2>/dev/null
    wait "$program_pid" 2>/dev/null
  fi
  stop_session
  rm -rf "$work"
}
trap cleanup EXIT

# The demo start directory: a few sub-folders and files of assorted sizes (sparse, no disk used).
mkdir -p "$demo"/{Music,Photos,Videos} "$work/config" "$work/runtime"
chmod 700 "$work/runtime"
for entry in "beach.jpg 2481152" "boat.jpg 3150848" "harbour.jpg 1986560" "notes.txt 1207" \
             "route.gpx 48213" "sunset.jpg 2760704" "ferry.mp4 48234496" "playlist.m3u 913"; do
  set -- $entry
  truncate -s "$2" "$demo/$1"
done

start_xvfb -fbdir "$work"
cd "$demo"
env -i HOME="$work" DISPLAY="$DISPLAY" PATH=/usr/bin:/bin LANG=C.UTF-8 \
  XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/runtime" \
  "$program" >"$work/program.log" 2>&1 &
program_pid=$!

window=""
if ! window="$(wait_for_window Tolvane 20)"; then
  echo "the main window did not appear"; cat "$work/program.log"; exit 1
fi
# No window manager here: no frame, and the window is not maximised; its outer size is the
# client area, which opens at the designed 567 x 400.
xdotool windowmove --sync "$window" 0 0
wait_until 10 eval '[ "$(client_geometry "$window")" = "567 400" ]' ||
  { echo "the window is $(client_geometry "$window"), not 567 400"; exit 1; }
# "Add directory to list" is the first tool button (25 x 25 at left 8, top 3 under the menu
# bar): 36 pixels below the window's top lands on it for any menu bar 9 to 33 pixels high.
xdotool mousemove --window "$window" 20 36 click 1
# Out of the way (no tooltip), then give the program a moment to draw what the click changed.
xdotool mousemove --window "$window" 560 395
sleep 1
mkdir -p "$(dirname "$output")"
python3 "$root/scripts/xwd_crop.py" "$work/Xvfb_screen0" 0 0 567 400 "$output"
echo "wrote $output"
