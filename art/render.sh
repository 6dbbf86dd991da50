#!/usr/bin/env bash
# Renders the button pictures drawn in art/ into the PNGs the program compiles in (resources/),
# and the program's icon for its windows. Run it after changing an SVG and commit the PNGs
# (needs rsvg-convert, Debian's librsvg2-bin). PNGs need no image plugin at run time.
set -euo pipefail
cd "$(dirname "$0")"
for folder in toolbar chosen; do
  mkdir -p "../resources/$folder"
  for svg in "$folder"/*.svg; do
    name="$(basename "$svg" .svg)"
    rsvg-convert --width 40 --height 40 --keep-aspect-ratio "$svg" \
      --output "../resources/$folder/$name.png"
  done
done
mkdir -p ../resources/icons
rsvg-convert --width 64 --height 64 ../packaging/icons/org.tolvane.Tolvane.svg \
  --output ../resources/icons/tolvane.png
