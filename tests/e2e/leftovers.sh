#!/usr/bin/env bash
# Runs after every test that starts an X server (their fixture "x_session"): each of them carries
# TOLVANE_X_RUN=BUILD_DIR in its environment, and so does everything it started that kept its
# environment (Xvfb, openbox, the session bus). Any such process still running was left by a
# test: it is named and ended, and the check fails.
# Usage: leftovers.sh BUILD_DIR
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/xvfb.sh"
tag="TOLVANE_X_RUN=$1"

left="$(tagged_processes "$tag")"
[ -n "$left" ] || exit 0
# A process that a test's cleanup was ending may take a moment to go.
sleep 2
left="$(tagged_processes "$tag")"
[ -n "$left" ] || exit 0
echo "left running by the tests that start X:"
ps -o pid=,args= -p "$(echo "$left" | paste -sd, -)" || true
for pid in $left; do end_process "$pid"; done
exit 1
