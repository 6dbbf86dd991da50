#!/usr/bin/env bash
# The README's pictures: scripts/xwd_crop.py cuts the right rectangle out of a dump and writes a
# PNG of the dump's own colours (at most 256, in a palette), and scripts/screenshot.sh takes the
# five pictures from the built program, each a valid PNG of its window, the main window at its
# designed 567 x 400 with its frame. Usage: screenshot_test.sh SOURCE_DIR PROGRAM
# (exit 77, skipped, when the tools of the second part are missing).
set -euo pipefail
source_dir="$1"
program="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

# png_facts PNG: prints "WIDTH HEIGHT COLOUR_TYPE PALETTE_ENTRIES" of a PNG whose chunks and
# image data are whole (CRCs right, the data of the size the header says), or fails.
png_facts() {
  python3 - "$1" <<'PY'
import struct, sys, zlib
data = open(sys.argv[1], "rb").read()
assert data[:8] == b"\x89PNG\r\n\x1a\n", "no PNG signature"
pos, chunks = 8, {}
while pos < len(data):
    n, = struct.unpack(">I", data[pos:pos + 4])
    kind, body = data[pos + 4:pos + 8], data[pos + 8:pos + 8 + n]
    crc, = struct.unpack(">I", data[pos + 8 + n:pos + 12 + n])
    assert zlib.crc32(kind + body) == crc, f"bad CRC in {kind}"
    chunks[kind] = chunks.get(kind, b"") + body
    pos += 12 + n
w, h, depth, colour = struct.unpack(">IIBB", chunks[b"IHDR"][:10])
raw = zlib.decompress(chunks[b"IDAT"])
per_pixel = {2: 3, 3: 1}[colour]
assert len(raw) == h * (1 + w * per_pixel), "image data of the wrong size"
print(w, h, colour, len(chunks.get(b"PLTE", b"")) // 3)
PY
}

# A 4 x 3 dump (32 bits a pixel, little-endian, red in the high byte), cut at 1,1 2 x 2: the
# pixels there are red, green, blue and white.
python3 - "$work/dump" <<'PY'
import struct, sys
w, h = 4, 3
header = [100, 7, 2, 24, w, h, 0, 0, 32, 0, 32, 32, w * 4, 4, 8, 0xFF0000, 0xFF00, 0xFF, 8, 0, 0,
          w, h, 0, 0]
pixels = [[0x000000] * w for _ in range(h)]
pixels[1][1], pixels[1][2], pixels[2][1], pixels[2][2] = 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF
body = b"".join(p.to_bytes(4, "little") for row in pixels for p in row)
open(sys.argv[1], "wb").write(struct.pack(">25I", *header) + body)
PY
python3 "$source_dir/scripts/xwd_crop.py" "$work/dump" 1 1 2 2 "$work/cut.png"
[ "$(png_facts "$work/cut.png")" = "2 2 3 4" ] || fail "the cut is $(png_facts "$work/cut.png")"
python3 - "$work/cut.png" <<'PY' || fail "the cut does not hold red, green / blue, white"
import struct, sys, zlib
data = open(sys.argv[1], "rb").read()
def chunk(kind):
    i = data.index(kind)
    n, = struct.unpack(">I", data[i - 4:i])
    return data[i + 4:i + 4 + n]
palette = chunk(b"PLTE")
raw = zlib.decompress(chunk(b"IDAT"))
rows = [raw[1:3], raw[4:6]]
colour = lambda i: tuple(palette[3 * i:3 * i + 3])
assert [[colour(i) for i in r] for r in rows] == [[(255, 0, 0), (0, 255, 0)], [(0, 0, 255), (255, 255, 255)]]
PY
python3 "$source_dir/scripts/xwd_crop.py" "$work/dump" 3 2 2 2 "$work/out.png" 2>/dev/null &&
  fail "a rectangle beyond the screen was cut"

# The pictures themselves.
for tool in Xvfb openbox xdotool xprop xwininfo xorriso; do
  command -v "$tool" >/dev/null || { echo "SKIPPED: $tool is not installed"; exit 77; }
done
"$source_dir/scripts/screenshot.sh" "$program" "$work/pictures" || fail "screenshot.sh failed"
for name in main-window disc-image split-discs write-image burn; do
  facts="$(png_facts "$work/pictures/$name.png")" || fail "$name.png is not a valid PNG"
  set -- $facts
  [ "$3" = 3 ] && [ "$4" -le 256 ] || fail "$name.png is not a palette PNG: $facts"
  [ "$1" -ge 300 ] && [ "$2" -ge 200 ] || fail "$name.png is only $1 x $2"
done
facts="$(png_facts "$work/pictures/main-window.png")"
[ "${facts% * *}" = "567 400" ] || fail "the main window's picture is ${facts% * *}, not 567 400"
echo "screenshot.sh took five valid pictures"
