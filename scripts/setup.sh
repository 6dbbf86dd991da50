#!/usr/bin/env bash
# Installs what building and testing Tolvane needs on Debian, where it is missing.
set -euo pipefail

packages=(cmake ninja-build g++ qt6-base-dev qt6-qpa-plugins libgl-dev libgtest-dev
          libbenchmark-dev clang libclang-rt-14-dev xvfb xauth x11-utils
          desktop-file-utils appstream dpkg-dev file xdotool debootstrap
          genisoimage xorriso lintian librsvg2-bin clang-format clang-tidy
          qt6-l10n-tools qt6-tools-dev qt6-tools-dev-tools qt6-translations-l10n
          at-spi2-core python3-pyatspi dbus
          orca speech-dispatcher espeak-ng openbox)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  echo "Installing: ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
