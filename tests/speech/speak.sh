#!/usr/bin/env bash
# Run by run.sh: the totals, the image figure and the medium, each checked against what Orca
# spoke as the keys a user presses change them (session.sh starts Orca and the program).
source "$(dirname "$0")/session.sh"

# Add: the start folder's 4 sectors, then the image figure once its count ended. Insert is
# Orca's own key: Add's other key, Ctrl+A, reaches the program.
from=$(lines)
xdotool key ctrl+a
wait_spoken "$from" 10 "Total selection : 4 sect" || fail "the new total after Add was not spoken"
wait_spoken "$from" 10 "Disc image:" || fail "the image figure was not spoken when its count ended"
spoken_since "$from" | grep -F "Disc image:" | grep -qF " of 333000 sectors, " ||
  fail "the image figure spoken is not the fill's sentence"
# The fill's change is heard once: the announcement, not also the fill as a progress bar.
sleep 1
heard="$(spoken_since "$from" | grep -c -e "Disc image:" -e " percent" || true)"
[ "$heard" -eq 1 ] || fail "the fill's change was heard $heard times"

# Update (F5) of a folder grown in place: its new total.
head -c 30000 /dev/zero >"$START/a.bin"
from=$(lines)
xdotool key F5
wait_spoken "$from" 10 "Total selection : 16 sect" || fail "the new total after Update was not spoken"

# Idle, the chosen-directories window open: its follow timer ticks and nothing is spoken. The
# list takes the focus, and its row with the focus is named.
from=$(lines)
xdotool key ctrl+l
chosen="$(wait_for_window "Tolvane - Chosen directories" 10)" || fail "the chosen directories did not open"
wait_spoken "$from" 10 "$START" || fail "the row with the focus was not named as the list took it"
sleep 1.5
from=$(lines)
sleep 3
idle="$(spoken_since "$from")"
[ -z "$idle" ] || fail "Orca spoke while nothing changed: $idle"
events="$(tail -n +"$from" "$log" | grep -a "from \[application | Tolvane\]" | grep -ac "EVENT MANAGER: Dequeued" || true)"
[ "$events" -eq 0 ] || fail "$events accessibility events reached Orca while nothing changed"
# Remove in the chosen-directories window (its row, named as the list took the focus, selected
# by Down; then Delete): the folder removed is named, the follow timer writes the new total, and
# it is spoken while the window is still open.
xdotool key Down
sleep 0.5
from=$(lines)
xdotool key Delete
wait_spoken "$from" 10 "$START is removed from the directory list." ||
  fail "the folder Remove took was not named"
wait_spoken "$from" 10 "Total selection : 0 sect" || fail "the new total after Remove was not spoken"
xdotool key Escape
sleep 1

# Load: a list of the music folder (7 sectors) typed into the load dialog.
head -c 14000 /dev/zero >"$START/music/song.mp3"
{
  printf '%s?%s\r\n' "$START/music" 7
  for ((i = 0; i < 249; i++)); do printf '#?0\r\n'; done
} >"$START/DATA/SPEECH.TVL"
from=$(lines)
xdotool key ctrl+o
load="$(wait_for_window "Tolvane - Load directorylist" 10)" || fail "the load dialog did not open"
xdotool windowfocus --sync "$load" 2>/dev/null
xdotool type --delay 20 SPEECH
xdotool key Return
wait_spoken "$from" 10 "Total selection : 7 sect" || fail "the new total after Load was not spoken"
wait_spoken "$from" 10 "Disc image:" || fail "the image figure after Load was not spoken"
sleep 1

# Empty, answered Yes: the total is 0 again.
from=$(lines)
xdotool key ctrl+Delete
sleep 1
xdotool key Return
wait_spoken "$from" 10 "Total selection : 0 sect" || fail "the new total after Empty was not spoken"
wait_spoken "$from" 10 "Disc image:" || fail "the image figure after Empty was not spoken"

# The disc image window opens with the focus on Medium: the medium shown is heard with it. A
# medium chosen by Down is heard by its name (two Downs at once: the last).
from=$(lines)
xdotool key ctrl+i
wait_for_window "Tolvane - Disc image" 10 >/dev/null || fail "the disc image window did not open"
wait_spoken "$from" 10 "CD of the settings" || fail "the medium was not heard as Medium took the focus"
sleep 1
from=$(lines)
xdotool key Down Down
wait_spoken "$from" 10 "DVD-R." || fail "DVD-R, chosen in Medium, was not heard"
sleep 1
from=$(lines)
xdotool key Down
wait_spoken "$from" 10 "DVD+R." || fail "DVD+R, chosen in Medium, was not heard"
xdotool key Up Up Up
sleep 1

echo "Orca spoke the totals after Add, Update, Remove, Load and Empty, and the image figure"
echo "after Add, Load and Empty; the medium shown and chosen by name;"
echo "nothing while idle"
xdotool key ctrl+q
exit 0
