#!/usr/bin/env bash
# Installs the build into a temporary DESTDIR and checks what the desktop sees of it: the
# launcher with desktop-file-validate, the metainfo with appstreamcli (alone and against the
# launcher it names), the icons' formats and sizes, the manual page with man's own warnings and
# the release it names, the copyright file and changelog Debian asks for, and that the launcher
# starts the installed program. Usage: check_installed.sh CMAKE BUILD_DIR
set -euo pipefail
cmake="$1"
build="$2"
id=org.tolvane.Tolvane
sizes=(16 22 24 32 48 64 128 256)

for tool in desktop-file-validate appstreamcli file man dpkg-parsechangelog; do
  command -v "$tool" >/dev/null || { echo "SKIPPED: $tool is not installed (scripts/setup.sh installs it)"; exit 77; }
done

root="$(mktemp -d)"
trap 'rm -rf "$root"' EXIT
DESTDIR="$root" "$cmake" --install "$build" --prefix /usr >/dev/null
usr="$root/usr"

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

for f in bin/tolvane share/applications/$id.desktop share/metainfo/$id.metainfo.xml \
  share/icons/hicolor/scalable/apps/$id.svg share/man/man1/tolvane.1.gz \
  share/doc/tolvane/copyright share/doc/tolvane/changelog.gz; do
  [ -f "$usr/$f" ] || fail "not installed: $f"
done

desktop="$usr/share/applications/$id.desktop"
metainfo="$usr/share/metainfo/$id.metainfo.xml"

# desktop-file-validate exits 0 on warnings: any line but a hint fails here.
if ! out="$(desktop-file-validate "$desktop" 2>&1)"; then
  fail "desktop-file-validate: $out"
elif issues="$(grep -v ': hint: ' <<<"$out")" && [ -n "$issues" ]; then
  fail "desktop-file-validate: $issues"
fi

appstreamcli validate --no-net --strict "$metainfo" >/dev/null 2>&1 ||
  fail "appstreamcli validate: $(appstreamcli validate --no-net --strict "$metainfo" 2>&1)"
appstreamcli validate-tree --no-net --strict "$usr" >/dev/null 2>&1 ||
  fail "appstreamcli validate-tree: $(appstreamcli validate-tree --no-net --strict "$usr" 2>&1)"
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" ||
  fail "metainfo does not launch $id.desktop"
grep -q '<release version="[0-9][0-9.]*"' "$metainfo" || fail "metainfo has no release version"

key() { sed -n "s/^$1=//p" "$desktop" | head -n 1; }
[ "$(key Icon)" = "$id" ] || fail "Icon= is '$(key Icon)', not $id"
for size in "${sizes[@]}"; do
  png="$usr/share/icons/hicolor/${size}x${size}/apps/$id.png"
  [ -f "$png" ] || { fail "not installed: $png"; continue; }
  file -b "$png" | grep -q "^PNG image data, $size x $size," || fail "$png: $(file -b "$png")"
done
svg="$usr/share/icons/hicolor/scalable/apps/$id.svg"
file -b "$svg" | grep -q 'SVG' || fail "$svg: $(file -b "$svg")"

# man prints its formatter's warnings (all of them: an unknown macro or escape, a line it cannot
# fit) on stderr.
man_page="$usr/share/man/man1/tolvane.1.gz"
man_out="$(MANWIDTH=80 man --warnings=w -E UTF-8 -l "$man_page" 2>&1 >/dev/null)" ||
  fail "man could not show tolvane.1.gz: $man_out"
[ -z "$man_out" ] || fail "man warns about tolvane.1.gz: $man_out"

# The changelog's newest entry is the release the metainfo announces: same version, same day.
doc="$usr/share/doc/tolvane"
release="$(grep -o '<release version="[^"]*" date="[^"]*"' "$metainfo" | head -n 1)"
changelog="$root/changelog"
if gzip -dc "$doc/changelog.gz" >"$changelog" &&
  version="$(dpkg-parsechangelog -l "$changelog" -S Version 2>&1)" &&
  day="$(date -u -d "$(dpkg-parsechangelog -l "$changelog" -S Date)" +%F)"; then
  [ "$release" = "<release version=\"$version\" date=\"$day\"" ] ||
    fail "changelog's newest entry is $version of $day, metainfo's newest $release"
  # The manual page's source reads as the installed page does (man ./packaging/tolvane.1): it is
  # that page, whose header names the same release.
  source_page="$(dirname "$0")/../../packaging/tolvane.1"
  gzip -dc "$man_page" | cmp -s - "$source_page" ||
    fail "the installed manual page is not packaging/tolvane.1 as it stands"
  header="$(head -n 1 "$source_page")"
  [ "$header" = ".TH TOLVANE 1 $day \"Tolvane $version\" \"User Commands\"" ] ||
    fail "tolvane.1's header is not of $version of $day: $header"
else
  fail "changelog.gz does not parse: $version"
fi

# The copyright file is in Debian's machine-readable format, with LICENSE's holder and its MIT
# terms word for word as a multi-line field (each line indented, an empty line as " ."): the
# lines after the last "License: MIT", the stand-alone licence paragraph.
copyright="$doc/copyright"
licence="$(dirname "$0")/../../LICENSE"
if [ -f "$copyright" ]; then
  format='Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/'
  [ "$(head -n 1 "$copyright")" = "$format" ] ||
    fail "copyright: not the machine-readable format: $(head -n 1 "$copyright")"
  holder="$(sed -n 's/^Copyright (c) //p' "$licence")"
  grep -qx "Copyright: $holder" "$copyright" || fail "copyright: no 'Copyright: $holder'"
  terms="$(tac "$copyright" | sed '/^License: MIT$/q' | tac | sed 1d)"
  expected="$(sed -n '/^Permission is hereby granted/,$p' "$licence" |
    sed -e 's/^$/./' -e 's/^/ /')"
  [ "$terms" = "$expected" ] || fail "copyright: the MIT terms differ from LICENSE's"
fi

# The launcher's command line, split as the desktop entry format quotes it (a subset of the
# shell's double quotes) and run with the program found on PATH, starts the program in the
# user's home folder. A stand-in program records where it started.
fake="$root/fake"
mkdir -p "$fake/bin" "$fake/home dir"
printf '#!/bin/sh\npwd > "%s/started-in"\n' "$fake" >"$fake/bin/tolvane"
chmod +x "$fake/bin/tolvane"
eval "set -- $(key Exec)"
(cd / && HOME="$fake/home dir" PATH="$fake/bin:$PATH" "$@")
[ "$(cat "$fake/started-in" 2>/dev/null)" = "$fake/home dir" ] ||
  fail "Exec=$(key Exec) started the program in '$(cat "$fake/started-in" 2>/dev/null)'"

if ((failures)); then
  echo "$failures check(s) failed"
  exit 1
fi
echo "installed desktop files are valid"
