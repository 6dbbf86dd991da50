#!/usr/bin/env bash
# Sets up, builds and starts Tolvane in the folder this is run from (its start directory).
set -euo pipefail
here="$(pwd)"
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh"
"$root/scripts/build.sh" release
cd "$here"
exec "$root/build/release/app/tolvane" "$@"
