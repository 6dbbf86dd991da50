#!/usr/bin/env bash
# Builds the Debian package and checks it on a clean Debian system: a fresh minimal bookworm
# chroot (debootstrap) installs it with apt-get, which must bring every library it needs, and
# the installed program must open its main window on an X server (Xvfb on this machine, its
# socket shared with the chroot). The tools it hands the plan to are its relations (xorriso
# recommended, genisoimage suggested), and with what it recommends installed it writes an image.
# Before that, lintian checks the package against Debian's policy and any error or warning fails.
# Needs root and Debian's mirror.
# Usage: scripts/check-deb.sh [BUILD_DIR]   (an already configured build, e.g. build/ci; by
# default a release build of its own in build/deb)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
suite="${TOLVANE_DEB_SUITE:-bookworm}"
# The mirror this machine's apt uses (deb822 sources first, then the one-line format).
machine_mirror() {
  local uri
  uri="$(awk '/^URIs:/ {print $2; exit}' /etc/apt/sources.list.d/*.sources 2>/dev/null || true)"
  [ -n "$uri" ] || uri="$(awk '$1 == "deb" {print $2; exit}' /etc/apt/sources.list 2>/dev/null || true)"
  echo "$uri"
}
mirror="${TOLVANE_DEB_MIRROR:-$(machine_mirror)}"
[ -n "$mirror" ] || { echo "no apt mirror found; set TOLVANE_DEB_MIRROR"; exit 1; }
build="${1:-}"

"$root/scripts/setup.sh"
for tool in debootstrap cpack dpkg-shlibdeps lintian Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "missing tool: $tool"; exit 1; }
done
[ "$(id -u)" -eq 0 ] || { echo "check-deb.sh needs root (debootstrap, chroot)"; exit 1; }

echo "-- building the package"
if [ -z "$build" ]; then
  build="$root/build/deb"
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTOLVANE_TESTS=OFF \
    -DTOLVANE_BENCH=OFF >/dev/null
fi
build="$(cd "$build" && pwd)"
[ -f "$build/CPackConfig.cmake" ] || { echo "$build is not a configured build of Tolvane"; exit 1; }
cmake --build "$build" -j "$(nproc)" --target tolvane tolvane_docs >/dev/null
rm -f "$build"/tolvane_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
deb="$(ls "$build"/tolvane_*.deb)"
echo "$(basename "$deb"): $(dpkg-deb -f "$deb" Depends)"
# The tools that write and burn come along by default: xorriso recommended, genisoimage suggested.
relation() { # relation FIELD PACKAGE: the package is one of the field's alternatives
  dpkg-deb -f "$deb" "$1" | tr ',|' '\n\n' | sed 's/(.*//; s/ //g' | grep -qx "$2"
}
for wanted in Recommends:xorriso Suggests:genisoimage; do
  relation "${wanted%%:*}" "${wanted#*:}" ||
    { echo "${wanted#*:} is not under ${wanted%%:*}: '$(dpkg-deb -f "$deb" "${wanted%%:*}")'"; exit 1; }
done
echo "   Recommends: $(dpkg-deb -f "$deb" Recommends); Suggests: $(dpkg-deb -f "$deb" Suggests)"

# No error or warning is left. Info tags are shown but do not fail; two are left, both about
# the compiler and linker flags of the build the package is made from: hardening-no-bindnow (no
# -Wl,-z,now; Debian's flags with hardening=+all add it), and hardening-no-fortify-functions,
# which stays even with Debian's -D_FORTIFY_SOURCE=2, as the program's read calls are of sizes
# glibc's checks leave to the plain function.
echo "-- lintian"
lintian --allow-root --fail-on error,warning --display-info "$deb" || {
  echo "lintian found errors or warnings"
  exit 1
}

work="$(mktemp -d /tmp/tolvane-deb.XXXXXX)"
chroot_dir="$work/chroot"
program_pid=""
source "$root/tests/e2e/xvfb.sh"
cleanup() {
  set +e
  if [ -n "$program_pid" ]; then
    kill "$program_pid" 2>/dev/null
    wait "$program_pid" 2>/dev/null
  fi
  stop_session
  for m in tmp/.X11-unix dev/pts dev proc; do
    if mountpoint -q "$chroot_dir/$m" 2>/dev/null; then umount -l "$chroot_dir/$m"; fi
  done
  rm -rf --one-file-system "$work"
}
trap cleanup EXIT

echo "-- debootstrap $suite (minbase) from $mirror"
start=$SECONDS
debootstrap --variant=minbase "$suite" "$chroot_dir" "$mirror" >"$work/debootstrap.log" 2>&1 || {
  tail -n 20 "$work/debootstrap.log"
  echo "debootstrap failed"
  exit 1
}
echo "   $((SECONDS - start)) s"
cp /etc/resolv.conf "$chroot_dir/etc/resolv.conf"
mount -t proc proc "$chroot_dir/proc"
mount --bind /dev "$chroot_dir/dev"
mount --bind /dev/pts "$chroot_dir/dev/pts"

echo "-- apt-get install ./$(basename "$deb")"
start=$SECONDS
cp "$deb" "$chroot_dir/tmp/"
in_chroot() { chroot "$chroot_dir" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root "$@"; }
in_chroot apt-get update -qq >"$work/apt.log" 2>&1
if ! in_chroot env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends \
  "/tmp/$(basename "$deb")" >>"$work/apt.log" 2>&1; then
  tail -n 30 "$work/apt.log"
  echo "apt-get install failed"
  exit 1
fi
echo "   $((SECONDS - start)) s, $(grep -c '^Setting up' "$work/apt.log") packages set up"
in_chroot dpkg-query -W -f='${Status}\n' tolvane | grep -q 'install ok installed'
for f in /usr/bin/tolvane /usr/share/applications/org.tolvane.Tolvane.desktop \
  /usr/share/metainfo/org.tolvane.Tolvane.metainfo.xml /usr/share/man/man1/tolvane.1.gz \
  /usr/share/doc/tolvane/copyright /usr/share/doc/tolvane/changelog.gz; do
  [ -f "$chroot_dir$f" ] || { echo "not installed: $f"; exit 1; }
done

# What apt-get installs by default along with the package: then the installed program writes an
# image without a display, with xorriso.
echo "-- apt-get install what it recommends; the installed program writes an image"
mapfile -t recommended < <(dpkg-deb -f "$deb" Recommends | tr ',' '\n' | sed 's/[(|].*//; s/ //g')
if ! in_chroot env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends \
  "${recommended[@]}" >>"$work/apt.log" 2>&1; then
  tail -n 30 "$work/apt.log"
  echo "apt-get install ${recommended[*]} failed"
  exit 1
fi
printf '/usr/share/doc/tolvane?1\r\n' >"$chroot_dir/tmp/DOC.TVL"
written="$(in_chroot tolvane --write-image /tmp/DOC.TVL --output /tmp/DOC.ISO 2>&1)" || {
  echo "$written"
  echo "the installed program wrote no image"
  exit 1
}
grep -q $'^written\txorriso\t/tmp/DOC.ISO\t[0-9]*$' <<<"$written" ||
  { echo "not written with xorriso: $written"; exit 1; }
echo "   $written"

echo "-- starting the installed program"
start_xvfb
mkdir -p "$chroot_dir/tmp/.X11-unix"
mount --bind /tmp/.X11-unix "$chroot_dir/tmp/.X11-unix"
in_chroot DISPLAY="$DISPLAY" sh -c 'cd ~ && exec tolvane' >"$work/program.log" 2>&1 &
program_pid=$!
if ! window="$(wait_for_window Tolvane 30)"; then
  cat "$work/program.log"
  kill -0 "$program_pid" 2>/dev/null || echo "the program ended"
  echo "no window titled Tolvane appeared"
  exit 1
fi
echo "   window $window titled Tolvane is shown"
kill "$program_pid"
wait "$program_pid" 2>/dev/null || true
program_pid=""
echo "Debian package check passed"
