#!/usr/bin/env python3
"""Writes the clients' portraits for the ride card (assets/ui/portrait_*.png):
a head and shoulders in flat colours. Standard library only.

usage: tools/make_portraits.py
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from gen_menu_art import write_png  # noqa: E402


# name: (background, skin, hair, shirt, long hair)
PEOPLE = {
    "asha": ((250, 214, 140), (198, 140, 98), (40, 28, 24), (200, 50, 90), True),
    "ravi": ((150, 200, 235), (170, 112, 74), (25, 20, 18), (60, 110, 190), False),
}


def portrait(bg, skin, hair, shirt, long_hair, size=96):
    cx, head_y, r = size / 2, size * 0.42, size * 0.2

    def pixel(x, y):
        px, py = x + 0.5, y + 0.5
        d_head = math.hypot(px - cx, (py - head_y) * 1.08)
        shoulders = py > size * 0.7 and abs(px - cx) < size * 0.38 - (py - size * 0.7) * -0.5
        hair_top = d_head < r * 1.12 and py < head_y - r * 0.25
        hair_long = long_hair and abs(px - cx) < r * 1.25 and head_y - r * 0.3 < py < size * 0.74 and d_head > r * 0.95
        eye = abs(py - head_y) < size * 0.025 and any(abs(px - (cx + s * r * 0.42)) < size * 0.025 for s in (-1, 1))
        smile = abs(math.hypot(px - cx, py - head_y) - r * 0.55) < size * 0.015 and py > head_y + r * 0.25
        if eye or smile:
            return (30, 20, 20, 255)
        if hair_top:
            return hair + (255,)
        if d_head < r:
            return skin + (255,)
        if hair_long:
            return hair + (255,)
        if shoulders:
            return shirt + (255,)
        if abs(px - cx) < r * 0.35 and head_y + r * 0.8 < py <= size * 0.72:
            return skin + (255,)  # neck
        return bg + (255,)

    return pixel


def generate(root=None):
    for name, (bg, skin, hair, shirt, long_hair) in PEOPLE.items():
        write_png(root, "assets/ui/portrait_%s.png" % name, 96, 96, portrait(bg, skin, hair, shirt, long_hair))


if __name__ == "__main__":
    generate()
