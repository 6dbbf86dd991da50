#!/usr/bin/env bash
# Installs what Tolvane needs on Debian, where it is missing. Usage: scripts/setup.sh [run|dev]
#   run  building and running the program (scripts/tolvane.sh)
#   dev  everything the tests, the checks and CI use as well (the default)
# Without root or sudo it installs nothing: it names the missing packages and the command that
# installs them, and fails.
set -euo pipefail
profile="${1:-dev}"

run_packages=(cmake ninja-build g++ qt6-base-dev qt6-qpa-plugins libgl-dev libssl-dev
              libfontconfig-dev qt6-l10n-tools qt6-tools-dev qt6-tools-dev-tools qt6-translations-l10n
              genisoimage xorriso)
dev_packages=(libgtest-dev libbenchmark-dev clang libclang-rt-14-dev xvfb xauth x11-utils
              desktop-file-utils appstream dpkg-dev file xdotool debootstrap
              lintian librsvg2-bin clang-format clang-tidy
              at-spi2-core python3-pyatspi dbus
              orca speech-dispatcher espeak-ng openbox)
case "$profile" in
  run) packages=("${run_packages[@]}") ;;
  dev) packages=("${run_packages[@]}" "${dev_packages[@]}") ;;
  *) echo "usage: scripts/setup.sh [run|dev]"; exit 2 ;;
esac

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
((${#missing[@]})) || exit 0

# The packages named and what they depend on, not what they recommend (that would be some
# hundred packages more). The same command is run here or named to a user who cannot run it.
install=(apt-get install --no-install-recommends "${missing[@]}")
sudo=()
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null; then
    sudo=(sudo)
  else
    echo "Tolvane needs these Debian packages, which are not installed:"
    echo "  ${missing[*]}"
    echo "This user cannot install them (not root, and there is no sudo). As root, run:"
    echo "  apt-get update && ${install[*]}"
    exit 1
  fi
fi
echo "Installing: ${missing[*]}"
"${sudo[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" "${install[@]}" -y -qq
