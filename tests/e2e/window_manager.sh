#!/usr/bin/env bash
# Runs a GUI test program on a real X server with a window manager (openbox under Xvfb), on the
# xcb platform, with a session bus of its own; every one ends with the run. Exit 77 (skipped)
# without Xvfb or openbox. Usage: window_manager.sh PROGRAM [ARGUMENTS...]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/xvfb.sh"
require_tools Xvfb openbox xprop xwininfo

work="$(mktemp -d)"
cleanup() {
  set +e
  stop_session
  rm -rf "$work"
}
trap cleanup EXIT
mkdir -m 700 "$work/runtime"
start_xvfb
start_openbox "$work/openbox"
start_session_bus "$work/runtime"
status=0
XDG_RUNTIME_DIR="$work/runtime" QT_QPA_PLATFORM=xcb "$@" || status=$?
exit "$status"
