# Sourced by every script that runs the program on a real X server: the X server, the window
# manager, the session bus and the waits the scripts share.
#
#   require_tools TOOL...        exit 77 (skipped) naming the first tool that is missing
#   start_xvfb [ARGS...]         Xvfb on a free display (1600x1200, 24 bits, no TCP, no access
#                                control, and ARGS); exports DISPLAY
#   start_openbox DIR            openbox with a plain configuration of its own (in DIR), once it
#                                manages the screen
#   start_session_bus DIR        a D-Bus session bus of the run's own, its socket in DIR; exports
#                                DBUS_SESSION_BUS_ADDRESS ("disabled:" without dbus-daemon)
#   stop_session                 ends what the three started, the bus and the window manager first
#   wait_until SECONDS CMD...    runs CMD every 0.1 s until it succeeds; fails after SECONDS
#   wait_for_window TITLE SECS   prints the id of the first visible window named exactly TITLE
#   wait_gone TITLE SECONDS      until no visible window is named exactly TITLE
#   wait_focus ID SECONDS        gives ID the keyboard focus and waits until it has it
#   client_geometry ID           prints "W H" of the window's client area
#   tagged_processes NAME=VALUE  prints the processes whose environment holds exactly that
#                                variable: all that a run started, however they left its group
#
# The tests that use it share the CTest resource lock "xvfb": with several X servers starting and
# stopping at once under load, a program was once refused by the display its own server had just
# reported.

xvfb_pid=""
openbox_pid=""
bus_pid=""

require_tools() {
  local tool
  for tool in "$@"; do
    if ! command -v "$tool" >/dev/null; then
      echo "SKIPPED: $tool is not installed (scripts/setup.sh installs it)"
      exit 77
    fi
  done
}

start_xvfb() {
  local fifo display
  command -v Xvfb >/dev/null || { echo "missing Xvfb (scripts/setup.sh installs it)"; return 1; }
  fifo="$(mktemp -u)"
  mkfifo "$fifo"
  Xvfb -displayfd 3 -screen 0 1600x1200x24 -nolisten tcp -ac "$@" 3>"$fifo" >/dev/null 2>&1 &
  xvfb_pid=$!
  if ! read -r -t 20 display <"$fifo"; then
    rm -f "$fifo"
    echo "Xvfb did not start"
    return 1
  fi
  rm -f "$fifo"
  export DISPLAY=":$display"
}

# The window manager owns the screen once the root window names its check window.
wm_running() {
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'
}

start_openbox() {
  local dir="$1"
  command -v openbox >/dev/null || { echo "missing openbox (scripts/setup.sh installs it)"; return 1; }
  mkdir -p "$dir"
  # A plain configuration, not the machine's: focus goes to new windows, nothing is placed
  # under the mouse, no menus, no key bindings but the one that restores a maximised window.
  cat >"$dir/rc.xml" <<'RC'
<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <focus><focusNew>yes</focusNew><followMouse>no</followMouse></focus>
  <placement><policy>Smart</policy><center>yes</center></placement>
  <theme><name>Clearlooks</name><titleLayout>NLIMC</titleLayout></theme>
  <desktops><number>1</number></desktops>
  <keyboard><keybind key="W-Down"><action name="Unmaximize"/></keybind></keyboard>
  <mouse/>
  <menu/>
</openbox_config>
RC
  openbox --sm-disable --config-file "$dir/rc.xml" >"$dir/openbox.log" 2>&1 &
  openbox_pid=$!
  wait_until 20 wm_running || { echo "openbox did not start"; cat "$dir/openbox.log"; return 1; }
}

start_session_bus() {
  local dir="$1"
  export DBUS_SESSION_BUS_ADDRESS="disabled:"
  command -v dbus-daemon >/dev/null || return 0
  DBUS_SESSION_BUS_ADDRESS="unix:path=$dir/bus"
  bus_pid="$(dbus-daemon --session --address="$DBUS_SESSION_BUS_ADDRESS" --fork --nopidfile \
    --print-pid)" || { echo "the session bus did not start"; return 1; }
}

end_process() { # end_process PID: TERM, then KILL if it is still there after 5 s
  kill "$1" 2>/dev/null || return 0
  wait_until 5 eval "! kill -0 $1 2>/dev/null" || kill -KILL "$1" 2>/dev/null
  wait "$1" 2>/dev/null || true
}

stop_session() {
  [ -z "$bus_pid" ] || end_process "$bus_pid"
  [ -z "$openbox_pid" ] || end_process "$openbox_pid"
  [ -z "$xvfb_pid" ] || end_process "$xvfb_pid"
  bus_pid="" openbox_pid="" xvfb_pid=""
}

wait_until() {
  local seconds="$1" i
  shift
  for ((i = 0; i < seconds * 10; i++)); do
    "$@" && return 0
    sleep 0.1
  done
  "$@"
}

visible_window() { # visible_window TITLE: prints the id of the first one
  local id
  id="$(xdotool search --onlyvisible --name "^${1}\$" 2>/dev/null | head -n 1)" || true
  [ -n "$id" ] && echo "$id"
}

wait_for_window() {
  wait_until "$2" visible_window "$1"
}

wait_gone() {
  wait_until "$2" eval "! visible_window '$1' >/dev/null"
}

has_focus() {
  [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ]
}

wait_focus() {
  has_focus "$1" && return 0
  timeout "$2" xdotool windowfocus --sync "$1" 2>/dev/null || true
  wait_until "$2" has_focus "$1"
}

client_geometry() {
  xwininfo -id "$1" | awk '/^  Width:/ { w = $2 } /^  Height:/ { h = $2 } END { print w, h }'
}

tagged_processes() {
  local p
  for p in /proc/[0-9]*; do
    tr '\0' '\n' 2>/dev/null <"$p/environ" | grep -qxF "$1" && echo "${p#/proc/}"
  done
  return 0
}
