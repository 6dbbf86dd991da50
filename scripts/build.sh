#!/usr/bin/env bash
# Configures and builds one preset (default: release) with JOBS parallel jobs (default: one per
# core). Usage: scripts/build.sh [preset [JOBS]]
# What the build says goes to standard error, as with scripts/tolvane.sh: standard output is left
# to what runs after it.
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${1:-release}"
jobs="${2:-$(nproc)}"
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" -j "$jobs" >&2
