# Sourced by the scripts run.sh runs on their own session bus: openbox, Orca with a debug log,
# the program in START, its main window active ($main). Orca runs without a speech server
# (-d speech): its log still has every line it would speak. The scripts then press the keys a
# user presses and check each against what Orca spoke, with these:
#
#   fail TEXT                       print TEXT and the last lines Orca spoke; exit 1
#   lines                           the number of lines of Orca's log so far
#   spoken_since FROM               the lines Orca spoke from line FROM of its log on
#   wait_spoken FROM SECONDS TEXT   until Orca spoke a line holding TEXT after line FROM
set -uo pipefail
log="$WORK/orca.log"
fail() {
  echo "FAIL: $*"
  echo "--- what Orca spoke:"
  grep -a "SPEECH OUTPUT" "$log" | tail -n 40
  exit 1
}
spoken_since() { tail -n +"$1" "$log" | grep -a "SPEECH OUTPUT" || true; }
lines() { wc -l <"$log"; }
wait_spoken() {
  for ((i = 0; i < $2 * 10; i++)); do
    spoken_since "$1" | grep -qF -- "$3" && return 0
    sleep 0.1
  done
  return 1
}

export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1 GTK_MODULES=gail:atk-bridge
openbox >/dev/null 2>&1 &
mkdir -p "$WORK/orca-prefs"
python3 "$(dirname "${BASH_SOURCE[0]}")/orca_logged.py" "$log" -d speech -u "$WORK/orca-prefs" >"$WORK/orca.out" 2>&1 &
orca_pid=$!
for ((i = 0; i < 200; i++)); do
  [ -s "$log" ] && grep -aq "ORCA: Starting" "$log" 2>/dev/null && break
  kill -0 "$orca_pid" 2>/dev/null || break
  sleep 0.1
done
sleep 2
if ! kill -0 "$orca_pid" 2>/dev/null || [ ! -s "$log" ]; then
  echo "skipped: Orca could not start: $(tail -n 3 "$WORK/orca.out" 2>/dev/null)"
  exit 77
fi

cd "$START"
tolvane >"$WORK/tolvane.out" 2>&1 &
source "$(dirname "${BASH_SOURCE[0]}")/../e2e/xvfb.sh"
main="$(wait_for_window Tolvane 30)" || fail "the main window did not open"
xdotool windowactivate --sync "$main" 2>/dev/null || xdotool windowfocus "$main"
sleep 2
