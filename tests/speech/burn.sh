#!/usr/bin/env bash
# Run by run.sh: one whole job by keyboard, from the start of the program to a burned disc on a
# pseudo-drive (a file, stdio:), checked at its key phrases against what Orca spoke: Add, the disc
# image window, its Burn..., the drive typed and its medium read, Burn, and how the burn ended.
# Every line Orca spoke is printed at the end.
if ! command -v xorriso >/dev/null; then
  echo "skipped: xorriso is not installed (scripts/setup.sh installs it)"
  exit 77
fi
source "$(dirname "$0")/session.sh"
disc="$WORK/disc.iso"

from=$(lines)
xdotool key ctrl+a
wait_spoken "$from" 10 "Disc image:" || fail "the image figure after Add was not spoken"
from=$(lines)
xdotool key ctrl+i
wait_for_window "Tolvane - Disc image" 10 >/dev/null || fail "the disc image window did not open"
wait_spoken "$from" 10 "Medium : combo box." || fail "the disc image window's focus was not spoken"
sleep 1
xdotool key alt+b
wait_for_window "Tolvane - Burn" 10 >/dev/null || fail "Burn... did not open the burn window"
sleep 2
xdotool key alt+d
sleep 0.5
xdotool type --delay 10 "stdio:$disc"
sleep 0.5
from=$(lines)
xdotool key Return # the window's default: Read medium
wait_spoken "$from" 15 "Medium : stdio file, overwriteable, blank, " ||
  fail "the medium read was not spoken"
sleep 1
from=$(lines)
xdotool key alt+b
wait_spoken "$from" 60 "The plan is burned to stdio:$disc" || fail "the burn's end was not spoken"
[ -s "$disc" ] || fail "nothing was burned to $disc"
sleep 1

# The keys echoed (a key's name and a space) left out.
echo "Orca spoke the job from Add to the burned disc:"
grep -a "SPEECH OUTPUT" "$log" | sed -e 's/^[0-9:.]* - SPEECH OUTPUT: //' -e 's/ *{[^}]*}$//' |
  grep -v -E "^'[^']* '$"
xdotool key ctrl+q
exit 0
