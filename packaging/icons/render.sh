#!/usr/bin/env bash
# Renders the program's icon from org.tolvane.Tolvane.svg into the PNG sizes that are installed
# beside it. Run it after changing the SVG and commit the PNGs (needs rsvg-convert from
# librsvg2-bin).
set -euo pipefail
cd "$(dirname "$0")"
for size in 16 22 24 32 48 64 128 256; do
  mkdir -p "${size}x${size}"
  rsvg-convert --width "$size" --height "$size" --keep-aspect-ratio \
    org.tolvane.Tolvane.svg --output "${size}x${size}/org.tolvane.Tolvane.png"
done
