#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Draws the hand pointer shown over the main window's buttons and writes it as a
Windows cursor file (32 x 32, 32-bit with alpha, hot spot on the index finger's tip).

    python3 app/art/draw_hand_cursor.py app/shipped/HAND-M.CUR
"""
import struct
import sys

# B: outline, W: fill, anything else: transparent. The tip of the index finger is the hot spot.
HAND = [
    "     BB",
    "    BWWB",
    "    BWWB",
    "    BWWB",
    "    BWWB",
    "    BWWBBB",
    "    BWWBWWBBB",
    "    BWWBWWBWWBB",
    " BB BWWBWWBWWBWB",
    "BWWBBWWBWWBWWBWB",
    "BWWWBWWBWWBWWBWB",
    " BWWWWWWWWWWWWWB",
    " BWWWWWWWWWWWWWB",
    "  BWWWWWWWWWWWWB",
    "  BWWWWWWWWWWWWB",
    "   BWWWWWWWWWWB",
    "   BWWWWWWWWWWB",
    "    BWWWWWWWWB",
    "    BWWWWWWWWB",
    "    BBBBBBBBBB",
]
HOT_SPOT = (5, 0)
SIZE = 32

COLOURS = {"B": (0, 0, 0, 255), "W": (255, 255, 255, 255)}


def pixel(x, y):
    row = HAND[y] if y < len(HAND) else ""
    return COLOURS.get(row[x] if x < len(row) else " ", (0, 0, 0, 0))


def cursor_bytes():
    header = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    colour = bytearray()
    mask = bytearray()
    for y in reversed(range(SIZE)):  # bitmaps are stored bottom-up
        bits = 0
        for x in range(SIZE):
            r, g, b, a = pixel(x, y)
            colour += bytes((b, g, r, a))
            bits = (bits << 1) | (1 if a == 0 else 0)
        mask += bits.to_bytes(SIZE // 8, "big")
    image = header + colour + mask
    directory = struct.pack("<HHH", 0, 2, 1)
    entry = struct.pack("<BBBBHHII", SIZE, SIZE, 0, 0, HOT_SPOT[0], HOT_SPOT[1], len(image), 6 + 16)
    return directory + entry + image


if __name__ == "__main__":
    with open(sys.argv[1], "wb") as out:
        out.write(cursor_bytes())
