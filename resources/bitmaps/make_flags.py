#!/usr/bin/env python3
"""Draws the eight frames of the about dialog's two waving flags.

Each frame is a 50 x 25 pixel, 16-colour device-independent bitmap without a file header:
a 40-byte BITMAPINFOHEADER, the 16-entry standard palette and 25 bottom-up rows of 28 bytes.

    python3 resources/bitmaps/make_flags.py [output folder]

writes FINLAND1.bmp ... FINLAND4.bmp and EC1.bmp ... EC4.bmp (the folder of this script by
default). Frames 1 and 3 are the same flat picture; frames 2 and 4 are the two waving poses,
and the outline of pose 4 is that of pose 2 turned upside down.
"""

import math
import os
import struct
import sys

WIDTH, HEIGHT = 50, 25
ROW_BYTES = 28  # 50 four-bit pixels in 25 bytes, padded to a multiple of four

# The standard 16-colour palette as (red, green, blue).
PALETTE = [
    (0x00, 0x00, 0x00),  # 0 black
    (0x80, 0x00, 0x00),  # 1 maroon
    (0x00, 0x80, 0x00),  # 2 green
    (0x80, 0x80, 0x00),  # 3 olive
    (0x00, 0x00, 0x80),  # 4 navy
    (0x80, 0x00, 0x80),  # 5 purple
    (0x00, 0x80, 0x80),  # 6 teal
    (0xC0, 0xC0, 0xC0),  # 7 silver
    (0x80, 0x80, 0x80),  # 8 grey
    (0xFF, 0x00, 0x00),  # 9 red
    (0x00, 0xFF, 0x00),  # 10 lime
    (0xFF, 0xFF, 0x00),  # 11 yellow
    (0x00, 0x00, 0xFF),  # 12 blue
    (0xFF, 0x00, 0xFF),  # 13 fuchsia
    (0x00, 0xFF, 0xFF),  # 14 aqua
    (0xFF, 0xFF, 0xFF),  # 15 white
]
NAVY, SILVER, GREY, YELLOW, BLUE, WHITE = 4, 7, 8, 11, 12, 15

# The cloth: FLAG_W x FLAG_H pixels, hoisted on a pole at column POLE_X.
POLE_X = 2
FLAG_X = 3  # first column of the cloth, beside the pole
FLAG_W, FLAG_H = 45, 17
FLAG_Y = (HEIGHT - FLAG_H) // 2  # top row of the flat cloth; the cloth is centred vertically


def wave(u, pose):
    """Vertical shift of cloth column u: 0 for the flat frame; +-shape for the two poses.

    The shift grows from the pole outwards, so the hoist stays put while the fly waves.
    Pose 4 is pose 2 negated, which (the cloth being centred) turns its outline upside down.
    """
    if pose == 0:
        return 0
    shift = round(3.0 * (u / (FLAG_W - 1)) * math.sin(2.0 * math.pi * u / 24.0))
    return shift if pose == 2 else -shift


def nordic_cross(u, v):
    """Colour of cloth pixel (u, v) of the white flag with the blue Nordic cross."""
    centre_v = FLAG_H // 2
    upright_u = 12  # the upright bar stands nearer the hoist
    if abs(v - centre_v) <= 1 or upright_u - 1 <= u <= upright_u + 1:
        return BLUE
    return WHITE


def star_ring(u, v):
    """Colour of cloth pixel (u, v) of the dark blue flag with its ring of twelve stars."""
    centre_u, centre_v = FLAG_W / 2 - 0.5, FLAG_H / 2 - 0.5
    radius_u, radius_v = 7.0, 6.0
    for k in range(12):
        angle = 2.0 * math.pi * k / 12.0
        su = round(centre_u + radius_u * math.cos(angle))
        sv = round(centre_v - radius_v * math.sin(angle))
        if (u, v) == (su, sv):
            return YELLOW
    return NAVY


def frame(cloth, pose):
    """The 25 rows (top first) of 50 palette indices of one frame."""
    pixels = [[SILVER] * WIDTH for _ in range(HEIGHT)]
    for y in range(HEIGHT):
        pixels[y][POLE_X] = GREY
    for u in range(FLAG_W):
        top = FLAG_Y + wave(u, pose)
        for v in range(FLAG_H):
            pixels[top + v][FLAG_X + u] = cloth(u, v)
    return pixels


def dib(pixels):
    """The 804 bytes of the headerless bitmap."""
    header = struct.pack("<IiiHHIIiiII", 40, WIDTH, HEIGHT, 1, 4, 0, ROW_BYTES * HEIGHT, 0, 0, 0,
                         0)
    palette = b"".join(struct.pack("BBBB", b, g, r, 0) for (r, g, b) in PALETTE)
    rows = []
    for y in reversed(range(HEIGHT)):  # bottom row first
        row = pixels[y]
        packed = bytes((row[x] << 4) | (row[x + 1] if x + 1 < WIDTH else 0)
                       for x in range(0, WIDTH, 2))
        rows.append(packed + b"\0" * (ROW_BYTES - len(packed)))
    data = header + palette + b"".join(rows)
    assert len(data) == 804, len(data)
    return data


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    poses = {1: 0, 2: 2, 3: 0, 4: 4}
    for name, cloth in (("FINLAND", nordic_cross), ("EC", star_ring)):
        for number, pose in poses.items():
            with open(os.path.join(out, f"{name}{number}.bmp"), "wb") as f:
                f.write(dib(frame(cloth, pose)))


if __name__ == "__main__":
    main()
