#!/usr/bin/env bash
# The newcomer's scripts on a machine where the user may not install: scripts/setup.sh and
# scripts/tolvane.sh run as an unprivileged user with no sudo, over a stand-in dpkg-query that
# finds nothing (or everything) installed. They must name the packages to install and the
# command, the one they would run themselves (with --no-install-recommends), fail with status 1
# (not "sudo: command not found", 127), and ask only for what their purpose needs. Then
# scripts/tolvane.sh uses a build that is there instead of making a second one, and what the
# build says goes to standard error, standard output being the program's alone. Needs root to
# become the unprivileged user; skipped (77) otherwise.
# Usage: setup_test.sh SOURCE_DIR
set -euo pipefail
root="$1"
[ "$(id -u)" -eq 0 ] || { echo "SKIPPED: needs root to run as an unprivileged user"; exit 77; }
command -v setpriv >/dev/null || { echo "SKIPPED: setpriv is missing"; exit 77; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"
# A PATH of a few tools and no sudo; dpkg-query answers as $INSTALLED says.
bin="$work/bin"
mkdir "$bin"
for tool in bash grep id dirname cat; do ln -s "$(command -v "$tool")" "$bin/$tool"; done
cat >"$bin/dpkg-query" <<'FAKE'
#!/usr/bin/env bash
[ "$INSTALLED" = all ] && printf 'install ok installed'
exit 0
FAKE
chmod 755 "$bin/dpkg-query"

# The scripts run from a copy the unprivileged user can read, wherever the checkout is.
checkout="$work/checkout"
mkdir -p "$checkout/scripts" "$work/here"
cp "$root/scripts/setup.sh" "$root/scripts/tolvane.sh" "$root/scripts/test.sh" \
  "$root/scripts/build.sh" "$checkout/scripts/"
chmod -R a+rX "$checkout"

failures=0
check() { # check NAME EXPECTED_STATUS INSTALLED COMMAND...; then the output is in $output
  local name="$1" expected="$2" installed="$3" status=0
  shift 3
  output="$(cd "$work" && setpriv --reuid=nobody --regid=nogroup --clear-groups \
    env -i PATH="$bin" INSTALLED="$installed" "$@" 2>&1)" || status=$?
  if [ "$status" -ne "$expected" ]; then
    echo "FAIL $name: status $status, expected $expected; output:"$'\n'"$output"
    failures=$((failures + 1))
    return 1
  fi
}
has() { # has NAME TEXT: the last output holds TEXT
  grep -qF -- "$2" <<<"$output" || { echo "FAIL $1: no '$2' in:"$'\n'"$output"; failures=$((failures + 1)); }
}
lacks() {
  ! grep -qF -- "$2" <<<"$output" || { echo "FAIL $1: '$2' in:"$'\n'"$output"; failures=$((failures + 1)); }
}

if check "setup run" 1 none "$checkout/scripts/setup.sh" run; then
  has "setup run" "apt-get update && apt-get install --no-install-recommends cmake"
  has "setup run" "qt6-base-dev"
  lacks "setup run" "libgtest-dev" # running needs no test framework
  lacks "setup run" "command not found"
fi
if check "setup dev" 1 none "$checkout/scripts/setup.sh"; then
  has "setup dev" "libgtest-dev"
  has "setup dev" "openbox"
fi
if check "tolvane.sh" 1 none "$checkout/scripts/tolvane.sh"; then
  has "tolvane.sh" "apt-get update && apt-get install --no-install-recommends cmake"
  lacks "tolvane.sh" "clang-tidy"
fi
if check "test.sh" 1 none "$checkout/scripts/test.sh"; then
  has "test.sh" "clang-tidy"
fi
check "all installed" 0 all "$checkout/scripts/setup.sh" && [ -z "$output" ] ||
  { echo "FAIL all installed: said: $output"; failures=$((failures + 1)); }

# scripts/tolvane.sh in a checkout of its own, over stand-ins for cmake (it records its calls)
# (it records its calls, and a build says what ninja says) and the program (it says where it
# runs): a build that is there is brought up to date and used, whatever its preset; without one,
# a build of the program alone is configured. Standard output is the program's alone.
for tool in cmake nproc; do
  cat >"$bin/$tool" <<'FAKE'
#!/usr/bin/env bash
case "$(basename "$0")" in
  nproc) echo 4 ;;
  cmake) echo "cmake $*" >>"$CALLS"
         if [ "$1" = --preset ] && [ "$3" = -B ]; then
           mkdir -p "$4/app"
           make_program "$4/app/tolvane"
         fi
         if [ "$1" = --build ]; then echo "ninja: no work to do."; fi ;;
esac
FAKE
  chmod 755 "$bin/$tool"
done
cat >"$bin/make_program" <<'FAKE'
#!/usr/bin/env bash
printf '#!/usr/bin/env bash\necho "ran $0 in $(pwd) with $*"\n' >"$1"
/bin/chmod 755 "$1"
FAKE
chmod 755 "$bin/make_program"
ln -s "$(command -v mkdir)" "$bin/mkdir"
ln -s "$(command -v basename)" "$bin/basename"
run_tolvane() { # run_tolvane NAME: runs it from $work/here; its standard output in $output
  local status=0
  : >"$work/calls"
  output="$(cd "$work/here" && env -i PATH="$bin" INSTALLED=all CALLS="$work/calls" \
    "$checkout/scripts/tolvane.sh" --x 2>"$work/err")" || status=$?
  [ "$status" -eq 0 ] || { echo "FAIL $1: status $status: $output"; failures=$((failures + 1)); }
  calls="$(cat "$work/calls")"
}
only() { # only NAME TEXT: the last output is TEXT alone
  [ "$output" = "$2" ] || { echo "FAIL $1: not only '$2' on standard output:"$'\n'"$output"; failures=$((failures + 1)); }
}
run_tolvane "no build yet"
only "no build yet" "ran $checkout/build/run/app/tolvane in $work/here with --x"
grep -qF -- "--preset release -B $checkout/build/run -DTOLVANE_TESTS=OFF -DTOLVANE_BENCH=OFF" \
  <<<"$calls" || { echo "FAIL no build yet: configured as: $calls"; failures=$((failures + 1)); }
rm -rf "$checkout/build"
mkdir -p "$checkout/build/ci/app"
: >"$checkout/build/ci/CMakeCache.txt"
PATH="$bin:$PATH" make_program "$checkout/build/ci/app/tolvane"
run_tolvane "after test.sh"
only "after test.sh" "ran $checkout/build/ci/app/tolvane in $work/here with --x"
grep -qx "ninja: no work to do." "$work/err" ||
  { echo "FAIL after test.sh: the build's output is not on standard error"; failures=$((failures + 1)); }
[ "$calls" = "cmake --build $checkout/build/ci -j 4 --target tolvane" ] ||
  { echo "FAIL after test.sh: a second build: $calls"; failures=$((failures + 1)); }

# scripts/build.sh, which scripts/test.sh runs before the tests, says nothing on standard output.
output="$(cd "$work" && env -i PATH="$bin" CALLS="$work/calls" "$checkout/scripts/build.sh" ci \
  2>/dev/null)" ||
  { echo "FAIL build.sh: status $?"; failures=$((failures + 1)); }
only "build.sh" ""

[ "$failures" -eq 0 ] || exit 1
echo "passed: without root or sudo the scripts name what to install"
