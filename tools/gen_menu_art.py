#!/usr/bin/env python3
"""Writes the menu art under assets/menus/: UI sprites, driver outfit
textures, rickshaw paint textures and the materials that use them.

Standard library only (PNG through zlib), so it runs anywhere Python does.
The output is committed; rerun after changing a colour or pattern:

    python3 tools/gen_menu_art.py
"""

import math
import os
import struct
import sys
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from scene_writer import write_bytes, write_json  # noqa: E402

MENUS = "assets/menus"


def write_png(root, relpath, width, height, pixel):
    """pixel(x, y) -> (r, g, b, a) in 0..255, y = 0 at the top row."""
    rows = bytearray()
    for y in range(height):
        rows.append(0)  # filter: none
        for x in range(width):
            rows.extend(bytes(max(0, min(255, int(c))) for c in pixel(x, y)))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(rows), 9))
    png += chunk(b"IEND", b"")
    write_bytes(root, relpath, png)


def mix(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(len(a)))


def rounded_rect(width, height, radius, fill, border, border_px):
    """Pixel function of a rounded rectangle with a border, clear outside."""

    def pixel(x, y):
        cx = min(max(x + 0.5, radius), width - radius)
        cy = min(max(y + 0.5, radius), height - radius)
        d = math.hypot(x + 0.5 - cx, y + 0.5 - cy)
        if d > radius:
            return (0, 0, 0, 0)
        edge = radius - d
        inner_x = min(x, width - 1 - x)
        inner_y = min(y, height - 1 - y)
        if edge < border_px or inner_x < border_px or inner_y < border_px:
            return border
        # A soft top highlight so the white sprite still reads as a button once tinted.
        return mix(fill, (255, 255, 255, 255), 0.25 * (1 - y / height))

    return pixel


def coin(x, y, size=32):
    c = (size - 1) / 2
    d = math.hypot(x - c, y - c)
    if d > c:
        return (0, 0, 0, 0)
    if d > c - 2:
        return (170, 110, 10, 255)
    if abs(d - (c - 6)) < 0.8:
        return (200, 140, 20, 255)
    return mix((255, 215, 60, 255), (250, 180, 30, 255), y / size)


def arrow(direction, size=32):
    def pixel(x, y):
        u = x if direction > 0 else size - 1 - x
        half = size / 2
        if u < 6 or u > size - 6:
            return (0, 0, 0, 0)
        # A triangle pointing along +u.
        reach = (size - 6 - u) * 0.8
        if abs(y + 0.5 - half) <= reach:
            return (255, 255, 255, 255)
        return (0, 0, 0, 0)

    return pixel


CONFETTI = [(230, 60, 60), (250, 200, 40), (60, 170, 80), (60, 120, 220), (200, 80, 200)]


def confetti(x, y, size=16):
    """Specks of colour on clear, one colour per 4x4 cell."""
    cell = (x // 4) + 4 * (y // 4)
    if (x % 4) in (0, 3) or (y % 4) in (0, 3) or cell % 3 == 1:
        return (0, 0, 0, 0)
    return CONFETTI[cell % len(CONFETTI)] + (255,)


def background(x, y, w=160, h=90):
    sky = mix((255, 190, 90, 255), (250, 120, 60, 255), y / h)
    # A skyline of blocks along the bottom third.
    block = (x // 12) % 5
    top = h - (22 + [10, 24, 6, 18, 14][block])
    if y > top:
        win = (x % 12 in (3, 4, 8, 9)) and (y % 6 in (1, 2)) and y < h - 6
        return (255, 230, 140, 255) if win else (70, 40, 60, 255)
    return sky


# ---------------------------------------------------------------- outfits

FEMALE = [
    ("saffron", (245, 150, 40), "plain"),
    ("peacock", (20, 120, 140), "border"),
    ("rose", (220, 70, 120), "dots"),
    ("indigo", (60, 60, 160), "checks"),
]
MALE = [
    ("khaki", (190, 160, 100), "plain"),
    ("sky", (90, 160, 220), "stripes"),
    ("forest", (40, 120, 60), "checks"),
    ("maroon", (130, 30, 40), "dots"),
]
# Rickshaw paints 1..4 (0 is the classic green and yellow, a plain colour).
PAINTS = [
    ("sunrise", (250, 190, 30), (230, 90, 20), "stripes"),
    ("ocean", (40, 110, 200), (240, 240, 240), "waves"),
    ("chili", (200, 30, 30), (255, 200, 40), "checks"),
    ("midnight", (30, 30, 60), (230, 200, 80), "dots"),
]


def pattern(kind, base, accent, size=32):
    base = base + (255,) if len(base) == 3 else base
    accent = accent + (255,) if len(accent) == 3 else accent

    def pixel(x, y):
        if kind == "plain":
            return mix(base, (0, 0, 0, 255), 0.08 * ((x + y) % 2))
        if kind == "stripes":
            return accent if (y // 4) % 2 else base
        if kind == "checks":
            return accent if ((x // 8) + (y // 8)) % 2 else base
        if kind == "dots":
            cx, cy = x % 8 - 3.5, y % 8 - 3.5
            return accent if cx * cx + cy * cy < 5 else base
        if kind == "border":
            return accent if y < 5 or y > size - 6 else base
        if kind == "waves":
            return accent if abs(y % 8 - 4 - 2 * math.sin(x / 3)) < 1.2 else base
        raise ValueError(kind)

    return pixel


def generate(root=None):
    ui = MENUS + "/ui"
    write_png(root, ui + "/button.png", 96, 40,
              rounded_rect(96, 40, 12, (235, 235, 235, 255), (90, 90, 90, 255), 2))
    write_png(root, ui + "/panel.png", 64, 64,
              rounded_rect(64, 64, 14, (250, 250, 245, 235), (120, 80, 40, 255), 3))
    write_png(root, ui + "/coin.png", 32, 32, coin)
    write_png(root, ui + "/arrow_left.png", 32, 32, arrow(-1))
    write_png(root, ui + "/arrow_right.png", 32, 32, arrow(+1))
    write_png(root, ui + "/background.png", 160, 90, background)
    write_png(root, ui + "/confetti.png", 16, 16, confetti)

    mats = MENUS + "/materials"
    for who, outfits in (("female", FEMALE), ("male", MALE)):
        for i, (name, colour, kind) in enumerate(outfits):
            accent = mix(colour, (255, 255, 255), 0.55)
            write_png(root, f"{MENUS}/skins/{who}_{i}.png", 32, 32, pattern(kind, colour, accent))
        # The driver shop swaps this material's texture; the levels can share it.
        write_json(root, f"{mats}/driver_{who}.material.json",
                   {"color": [1, 1, 1, 1], "mainTexture": {"asset": f"menus/skins/{who}_0.png"}})

    for i, (name, base, accent, kind) in enumerate(PAINTS, start=1):
        write_png(root, f"{MENUS}/paints/paint_{i}.png", 32, 32, pattern(kind, base, accent))
        write_json(root, f"{mats}/rickshaw_paint_{i}.material.json",
                   {"color": [1, 1, 1, 1], "mainTexture": {"asset": f"menus/paints/paint_{i}.png"}})
    # The model's own paint (docs/ART.md: #2f8a3a), so paint 0 looks as the rickshaw was made.
    write_json(root, f"{mats}/rickshaw_default.material.json", {"color": [0.184, 0.541, 0.227, 1]})

    plain = {
        "rickshaw_roof": [0.12, 0.12, 0.1, 1],
        "rickshaw_trim": [0.95, 0.8, 0.15, 1],
        "tyre": [0.08, 0.08, 0.08, 1],
        "seat": [0.45, 0.2, 0.1, 1],
        "skin_tone": [0.72, 0.5, 0.36, 1],
        "hair": [0.08, 0.06, 0.05, 1],
        "floor": [0.55, 0.5, 0.45, 1],
    }
    write_json(root, f"{mats}/confetti.material.json",
               {"color": [1, 1, 1, 1], "mainTexture": {"asset": "menus/ui/confetti.png"}})
    for name, colour in plain.items():
        write_json(root, f"{mats}/{name}.material.json", {"color": colour})


if __name__ == "__main__":
    generate()
