#!/usr/bin/env python3
"""Writes a rectangle of an X window dump (the framebuffer file of Xvfb -fbdir, 24 or 32 bits
per pixel, TrueColor) as a PNG. Usage: xwd_crop.py DUMP X Y WIDTH HEIGHT OUTPUT.PNG"""
import struct
import sys
import zlib


def main():
    dump, x, y, w, h, output = sys.argv[1], *map(int, sys.argv[2:6]), sys.argv[6]
    data = open(dump, "rb").read()
    fields = struct.unpack(">25I", data[:100])
    header_size, byte_order, bits_per_pixel, bytes_per_line = fields[0], fields[7], fields[11], fields[12]
    red_mask, ncolors = fields[15], fields[19]
    pixels = header_size + ncolors * 12
    step = bits_per_pixel // 8
    rows = []
    for row in range(y, y + h):
        start = pixels + row * bytes_per_line + x * step
        line = bytearray(b"\0")
        for col in range(w):
            p = data[start + col * step:start + col * step + step]
            v = int.from_bytes(p, "little" if byte_order == 0 else "big")
            if red_mask == 0xFF0000:
                line += bytes(((v >> 16) & 255, (v >> 8) & 255, v & 255))
            else:
                line += bytes((v & 255, (v >> 8) & 255, (v >> 16) & 255))
        rows.append(bytes(line))

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(b"".join(rows), 9)) + chunk(b"IEND", b"")
    open(output, "wb").write(png)


main()
