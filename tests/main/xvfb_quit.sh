#!/usr/bin/env bash
# Starts the real program under Xvfb in a fresh working folder, finds its window titled
# "Tolvane", ends it through the Quit menu entry (Alt+Q, the entry's mnemonic) and expects exit
# status 0 and the DATA folder made in the working folder. Exit 77 (skipped) without Xvfb.
set -u
bin="$1"
for tool in xvfb-run xwininfo xdotool; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIPPED: $tool is not installed (scripts/setup.sh installs it)"
    exit 77
  fi
done

work="$(mktemp -d)"
bus_pid=""
cleanup() {
  [ -z "$bus_pid" ] || kill "$bus_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
mkdir "$work/cfg" "$work/start" "$work/runtime"
chmod 700 "$work/runtime"

# A session bus of the test's own, ended with it: without one, the program's first use of the
# bus would autolaunch one (dbus-launch, dbus-daemon) that outlives the test.
bus="disabled:"
if command -v dbus-daemon >/dev/null; then
  bus="unix:path=$work/runtime/bus"
  bus_pid="$(dbus-daemon --session --address="$bus" --fork --nopidfile --print-pid)" || {
    echo "FAILED: the test's session bus did not start"
    exit 1
  }
fi

cat >"$work/inner.sh" <<'INNER'
#!/usr/bin/env bash
set -u
bin="$1"
"$bin" >"$WORK/out.log" 2>&1 &
pid=$!
win=""
for _ in $(seq 1 100); do
  win="$(xdotool search --name '^Tolvane$' 2>/dev/null | while read -r id; do
           # The main window is the one that is mapped with a real size.
           if xwininfo -id "$id" | grep -q 'Map State: IsViewable'; then echo "$id"; fi
         done | head -n 1)"
  [ -n "$win" ] && break
  sleep 0.1
done
if [ -z "$win" ]; then
  echo "no window titled Tolvane appeared"
  xwininfo -root -tree
  kill "$pid"
  exit 1
fi
xwininfo -id "$win" | grep -E 'xwininfo|Width|Height'
xdotool windowfocus --sync "$win" 2>/dev/null || true
sleep 0.3
xdotool key --clearmodifiers alt+q
for _ in $(seq 1 100); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$pid" 2>/dev/null; then
  echo "the program did not end after Quit"
  kill "$pid"
  exit 1
fi
wait "$pid"
rc=$?
echo "exit status $rc"
exit "$rc"
INNER
chmod +x "$work/inner.sh"

cd "$work/start" || exit 1
export WORK="$work" XDG_CONFIG_HOME="$work/cfg" XDG_RUNTIME_DIR="$work/runtime"
export DBUS_SESSION_BUS_ADDRESS="$bus"
unset QT_QPA_PLATFORM
timeout 90 xvfb-run -a -s '-screen 0 1024x768x24' "$work/inner.sh" "$bin"
rc=$?
[ -s "$work/out.log" ] && { echo "--- program output"; cat "$work/out.log"; }
if [ "$rc" -ne 0 ]; then
  echo "FAILED: exit status $rc"
  exit 1
fi
if [ ! -d "$work/start/DATA" ]; then
  echo "FAILED: no DATA folder in the working folder"
  exit 1
fi
echo "passed: window found, Quit ended the program with status 0"
