#!/usr/bin/env python3
"""Writes the HUD's own art under assets/ui/hud/: the speedometer's dial face.

The marks and numbers are HUD objects (tools/make_gameplay_scenes.py), so the
scale follows the layout; the face is a soft dome behind them, white so the
scene tints it. Standard library only.
"""

import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from gen_menu_art import write_png  # noqa: E402

# The face is drawn at twice the HUD's units: 200 x 150, hub 35 above the bottom.
W, H, SCALE = 400, 300, 2
HUB_X, HUB_Y = 200, H - 35 * SCALE
RADIUS = 100 * SCALE
RIM = 3 * SCALE


def dial(x, y):
    d = math.hypot(x + 0.5 - HUB_X, y + 0.5 - HUB_Y)
    inside = min(1.0, max(0.0, RADIUS - d))  # one pixel of antialiasing at the edge
    if inside <= 0:
        return (255, 255, 255, 0)
    # A lighter rim frames the face.
    rim = 1.0 if RADIUS - d < RIM else 0.0
    shade = int(255 * (0.55 + 0.45 * rim))
    alpha = int(255 * inside * (1.0 if rim else 0.85))
    return (shade, shade, shade, alpha)


def generate(root=None):
    write_png(root, "assets/ui/hud/dial.png", W, H, dial)


if __name__ == "__main__":
    generate()
