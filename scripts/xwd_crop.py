#!/usr/bin/env python3
"""Writes a rectangle of an X window dump (the framebuffer file of Xvfb -fbdir, 24 or 32 bits
per pixel, TrueColor) as a PNG of at most 256 colours: a palette PNG of the picture's own
colours where it has no more, else of its 256 commonest, every other colour drawn as the
nearest of them (the rare shades of the smoothed glyph edges).
Usage: xwd_crop.py DUMP X Y WIDTH HEIGHT OUTPUT.PNG"""
import collections
import struct
import sys
import zlib

PaletteSize = 256


def read_pixels(dump, x, y, w, h):
    data = open(dump, "rb").read()
    fields = struct.unpack(">25I", data[:100])
    header_size, byte_order, bits_per_pixel, bytes_per_line = fields[0], fields[7], fields[11], fields[12]
    width, height = fields[4], fields[5]
    if x < 0 or y < 0 or x + w > width or y + h > height:
        sys.exit(f"xwd_crop.py: {w}x{h}+{x}+{y} is not inside the {width}x{height} screen")
    red_mask, ncolors = fields[15], fields[19]
    pixels = header_size + ncolors * 12
    step = bits_per_pixel // 8
    order = "little" if byte_order == 0 else "big"
    rows = []
    for row in range(y, y + h):
        start = pixels + row * bytes_per_line + x * step
        line = []
        for col in range(w):
            v = int.from_bytes(data[start + col * step:start + col * step + step], order)
            if red_mask == 0xFF0000:
                line.append(((v >> 16) & 255, (v >> 8) & 255, v & 255))
            else:
                line.append((v & 255, (v >> 8) & 255, (v >> 16) & 255))
        rows.append(line)
    return rows


def palette_of(rows):
    counts = collections.Counter(p for line in rows for p in line)
    palette = [c for c, _ in counts.most_common(PaletteSize)]
    index = {c: i for i, c in enumerate(palette)}
    for c in counts:
        if c not in index:
            index[c] = min(range(len(palette)),
                           key=lambda i: sum((a - b) ** 2 for a, b in zip(c, palette[i])))
    return palette, index


def chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))


def main():
    dump, x, y, w, h, output = sys.argv[1], *map(int, sys.argv[2:6]), sys.argv[6]
    rows = read_pixels(dump, x, y, w, h)
    palette, index = palette_of(rows)
    raw = b"".join(b"\0" + bytes(index[p] for p in line) for line in rows)
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 3, 0, 0, 0))
    png += chunk(b"PLTE", b"".join(bytes(c) for c in palette))
    png += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    open(output, "wb").write(png)


main()
