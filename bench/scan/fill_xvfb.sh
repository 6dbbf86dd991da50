#!/bin/bash
# The filled main window against `find`, on Xvfb: bench_fill (the program's start to the end of
# the file list's first paint) in an empty folder and in a folder of N files, and `find` over
# the same folder, in ROUNDS rounds; the medians, and the filled window's time over the empty
# start's against find's. MaxFiles is raised through the settings file so that every file is
# listed.
#   bench/scan/fill_xvfb.sh BUILD_DIR [FILES [DIR [ROUNDS]]]
# e.g. bench/scan/fill_xvfb.sh build/ci 1000000 /tmp 5
set -euo pipefail
build="$1"
files="${2:-1000000}"
where="${3:-/tmp}"
rounds="${4:-5}"
here="$(cd "$(dirname "$0")/../.." && pwd)"
fill="$build/bench/scan/bench_fill"
[ -x "$fill" ] || { echo "missing $fill (cmake --build $build --target bench_fill)"; exit 1; }
# shellcheck source=tests/e2e/xvfb.sh
source "$here/tests/e2e/xvfb.sh"

top="$(mktemp -d "$where/tolvane-fill-XXXXXX")"
trap 'stop_session; rm -rf "$top"' EXIT
mkdir "$top/empty" "$top/full"
printf '[Filer]\nAntal=999999999\n' >"$top/TOLVANE.INI"
# The names and sizes of bench_scan's folder: "file" and a number scattered over a prime range,
# sizes 0 to 6000 bytes.
python3 - "$top/full" "$files" <<'PY'
import os, sys
folder, n = sys.argv[1], int(sys.argv[2])
for i in range(n):
    fd = os.open(os.path.join(folder, "file%d" % (i * 48271 % 1000003)), os.O_WRONLY | os.O_CREAT, 0o644)
    if i % 4:
        os.ftruncate(fd, (i % 7) * 1000)
    os.close(fd)
PY
start_xvfb
export XDG_CONFIG_HOME="$top/config" LANG="${LANG:-C.UTF-8}"

now_ms() { echo $(($(date +%s%N) / 1000000)); }
median() { sort -n | awk '{v[NR]=$1} END {print (NR%2 ? v[(NR+1)/2] : (v[NR/2]+v[NR/2+1])/2)}'; }
run_fill() { # FOLDER: prints the milliseconds, fails when not every file was listed
  local out
  out="$("$fill" "$1" "$top/TOLVANE.INI" 2>/dev/null)"
  [ "$(echo "$out" | cut -d' ' -f2)" = "$2" ] || { echo "listed ${out#* } of $2 files" >&2; exit 1; }
  echo "${out%% *}"
}
"$fill" "$top/full" "$top/TOLVANE.INI" >/dev/null 2>&1 # the page cache warm, as for find
: >"$top/find" && : >"$top/empty.ms" && : >"$top/full.ms"
for ((r = 1; r <= rounds; r++)); do
  t0="$(now_ms)"
  find "$top/full" -maxdepth 1 -type f -printf '%s\n' >/dev/null
  echo $(($(now_ms) - t0)) >>"$top/find"
  run_fill "$top/empty" 0 >>"$top/empty.ms"
  run_fill "$top/full" "$files" >>"$top/full.ms"
  echo "round $r: find $(tail -n1 "$top/find") ms, empty start $(tail -n1 "$top/empty.ms") ms, filled $(tail -n1 "$top/full.ms") ms"
done
find_ms="$(median <"$top/find")"
empty_ms="$(median <"$top/empty.ms")"
full_ms="$(median <"$top/full.ms")"
echo "medians: find $find_ms ms, empty start $empty_ms ms, filled $full_ms ms ($files files in $where)"
awk -v f="$find_ms" -v e="$empty_ms" -v w="$full_ms" \
  'BEGIN {printf "filled window over the empty start / find: %.3f\n", (w - e) / f}'
