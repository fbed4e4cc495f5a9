#!/usr/bin/env python3
"""Writes the desktop icon, app/linux/com.kestavel.rickshaw.png: the green
and yellow auto-rickshaw from the side, on a dusk street, in a rounded tile.

Standard library only. Shapes are signed distances, so one sample a pixel
gives smooth edges. The output is committed; rerun after a change:

    python3 tools/make_app_icon.py
"""

import math
import os
import struct
import sys
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from scene_writer import write_bytes  # noqa: E402

SIZE = 256
ICON = "app/linux/com.kestavel.rickshaw.png"

GREEN = (47, 138, 58)      # the model's paint (docs/ART.md)
DARK_GREEN = (30, 96, 40)
YELLOW = (245, 197, 24)    # the canopy
ROOF = (31, 31, 26)
TYRE = (22, 22, 22)
HUB = (170, 170, 165)
GLASS = (58, 70, 82)
LAMP = (255, 244, 200)


def box(px, py, x0, y0, x1, y1, r=0.0):
    """Distance to a rounded box (negative inside)."""
    cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
    hx, hy = (x1 - x0) / 2 - r, (y1 - y0) / 2 - r
    qx, qy = abs(px - cx) - hx, abs(py - cy) - hy
    outside = math.hypot(max(qx, 0.0), max(qy, 0.0))
    return outside + min(max(qx, qy), 0.0) - r


def circle(px, py, cx, cy, r):
    return math.hypot(px - cx, py - cy) - r


def cover(d):
    """Coverage of a pixel by a shape at distance d from its edge."""
    return max(0.0, min(1.0, 0.5 - d))


def over(base, colour, a):
    return tuple(base[i] + (colour[i] - base[i]) * a for i in range(3))


def pixel(x, y):
    px, py = x + 0.5, y + 0.5
    tile = box(px, py, 4, 4, SIZE - 4, SIZE - 4, 46)
    if tile > 1:
        return (0, 0, 0, 0)
    # Dusk: a warm sky over a dark road with its centre line.
    t = py / SIZE
    c = over((255, 150, 70), (120, 60, 120), min(1.0, t * 1.4))
    if py > 196:
        c = (52, 50, 56)
        if 214 < py < 220 and int(px) % 40 < 22:
            c = (225, 215, 170)
    # Shadow under the rickshaw.
    c = over(c, (20, 18, 24), 0.45 * cover(box(px, py, 44, 194, 222, 204, 5)))
    # Body: the passenger tub, and the driver's nose narrowing to the front.
    tub = box(px, py, 40, 120, 170, 186, 18)
    nose = max(box(px, py, 140, 100, 214, 184, 30), -(px - 2.2 * (py - 100) - 150) * 0.4)
    body = min(tub, nose)
    c = over(c, GREEN, cover(body))
    c = over(c, DARK_GREEN, cover(max(body, 170 - py)))
    # Canopy: a yellow hood with a black top, open at the passenger's side,
    # the windscreen under its front.
    canopy = box(px, py, 40, 44, 188, 132, 36)
    c = over(c, YELLOW, cover(canopy))
    c = over(c, ROOF, cover(max(canopy, py - 62)))
    c = over(c, GLASS, cover(box(px, py, 156, 72, 178, 118, 6)))
    c = over(c, ROOF, cover(box(px, py, 70, 74, 142, 130, 12)))       # the open side
    c = over(c, (122, 42, 22), cover(box(px, py, 76, 108, 138, 128, 5)))  # the seat
    # Headlamp with its glow, and a stripe along the side.
    c = over(c, (255, 230, 160), 0.35 * cover(circle(px, py, 212, 138, 16)))
    c = over(c, LAMP, cover(circle(px, py, 208, 138, 7)))
    c = over(c, YELLOW, cover(box(px, py, 50, 140, 200, 146, 3)))
    # Wheels: two at the back (one shows), one under the nose.
    for cx, cy, r in ((84, 186, 23), (196, 188, 20)):
        c = over(c, TYRE, cover(circle(px, py, cx, cy, r)))
        c = over(c, HUB, cover(circle(px, py, cx, cy, r * 0.42)))
        c = over(c, TYRE, cover(circle(px, py, cx, cy, r * 0.16)))
    return tuple(int(round(v)) for v in c) + (int(round(255 * cover(tile))),)


def write_png(root, relpath, width, height, pixel_at):
    rows = bytearray()
    for y in range(height):
        rows.append(0)
        for x in range(width):
            rows.extend(bytes(pixel_at(x, y)))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(rows), 9))
    png += chunk(b"IEND", b"")
    write_bytes(root, relpath, png)


def generate(root=None):
    write_png(root, ICON, SIZE, SIZE, pixel)


if __name__ == "__main__":
    generate()
