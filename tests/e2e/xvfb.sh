# Sourced by the scripts that run the program on a real X server. start_xvfb starts Xvfb on a
# free display (1600x1200, 24 bits, no TCP, no access control) and exports DISPLAY; stop_xvfb
# ends it. Both work on the variable xvfb_pid. The tests that use it share the CTest resource lock
# "xvfb": with several X servers starting and stopping at once under load, a program was once
# refused by the display its own server had just reported.

start_xvfb() {
  local fifo display
  command -v Xvfb >/dev/null || { echo "missing Xvfb (scripts/setup.sh installs it)"; return 1; }
  fifo="$(mktemp -u)"
  mkfifo "$fifo"
  Xvfb -displayfd 3 -screen 0 1600x1200x24 -nolisten tcp -ac 3>"$fifo" >/dev/null 2>&1 &
  xvfb_pid=$!
  if ! read -r -t 20 display <"$fifo"; then
    rm -f "$fifo"
    echo "Xvfb did not start"
    return 1
  fi
  rm -f "$fifo"
  export DISPLAY=":$display"
}

stop_xvfb() {
  if [ -n "${xvfb_pid:-}" ]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
    xvfb_pid=""
  fi
}

# wait_for_window TITLE SECONDS: prints the id of the first visible window named exactly TITLE.
wait_for_window() {
  local title="$1" seconds="$2" id
  for ((i = 0; i < seconds * 10; i++)); do
    id="$(xdotool search --onlyvisible --name "^${title}\$" 2>/dev/null | head -n 1)" || true
    if [ -n "$id" ]; then
      echo "$id"
      return 0
    fi
    sleep 0.1
  done
  return 1
}
