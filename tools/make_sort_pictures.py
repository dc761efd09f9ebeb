#!/usr/bin/env python3
"""Draws the sort pictures of the event and to-do lists (resources/graphics/sort*.gif).

Small arrows in the heading of each column: both arrows grey for a column that does not
sort, the upward arrow for ascending, the downward arrow for descending. Written as GIF
without any imaging library: the picture data uses only uncompressed LZW codes.
"""

import os
import struct

WIDTH, HEIGHT = 11, 13
# Palette: 0 transparent white, 1 grey, 2 dark blue, 3 unused.
PALETTE = [(255, 255, 255), (160, 160, 160), (26, 79, 139), (0, 0, 0)]


def triangle(pixels, top, up, colour):
    """An arrow of five rows starting at row top, pointing up or down."""
    for row in range(5):
        half = row if up else 4 - row
        for x in range(5 - half, 6 + half):
            pixels[top + row][x] = colour


def picture(upper, lower):
    pixels = [[0] * WIDTH for _ in range(HEIGHT)]
    triangle(pixels, 1, True, upper)
    triangle(pixels, 7, False, lower)
    return pixels


def lzw(indices):
    """Codes of 3 bits: a clear code before every two pixels keeps the table from growing."""
    clear, end = 4, 5
    codes = []
    for i in range(0, len(indices), 2):
        codes.append(clear)
        codes.extend(indices[i:i + 2])
    codes.append(end)
    bits = 0
    count = 0
    out = bytearray()
    for code in codes:
        bits |= code << count
        count += 3
        while count >= 8:
            out.append(bits & 0xFF)
            bits >>= 8
            count -= 8
    if count:
        out.append(bits & 0xFF)
    blocks = bytearray()
    for i in range(0, len(out), 255):
        chunk = out[i:i + 255]
        blocks.append(len(chunk))
        blocks.extend(chunk)
    blocks.append(0)
    return bytes(blocks)


def gif(pixels):
    data = bytearray(b"GIF89a")
    data += struct.pack("<HHBBB", WIDTH, HEIGHT, 0x80 | 0x01, 0, 0)  # 4-colour table
    for r, g, b in PALETTE:
        data += bytes((r, g, b))
    # Colour 0 is transparent.
    data += bytes((0x21, 0xF9, 4, 0x01, 0, 0, 0, 0))
    data += b"," + struct.pack("<HHHHB", 0, 0, WIDTH, HEIGHT, 0)
    data.append(2)  # minimum code size
    data += lzw([p for row in pixels for p in row])
    data += b";"
    return bytes(data)


def main():
    folder = os.path.join(os.path.dirname(__file__), "..", "resources", "graphics")
    os.makedirs(folder, exist_ok=True)
    for name, upper, lower in (("sort", 1, 1), ("sort_asc", 2, 0), ("sort_desc", 0, 2)):
        with open(os.path.join(folder, name + ".gif"), "wb") as f:
            f.write(gif(picture(upper, lower)))


if __name__ == "__main__":
    main()
