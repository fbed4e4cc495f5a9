#!/usr/bin/env python3
"""HUD icons: /usr/bin/python3 tools/art/make_icons.py [OUT_DIR]

128 x 128 RGBA PNGs in one style: flat colour from the palette, a dark
outline and a soft drop shadow, on a clear background. Standard library only."""

import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import palette as P  # noqa: E402
import raster as R  # noqa: E402

S = 128
OUTLINE = R.hex_rgb("#2a2320")


def icon(path, layers):
    """layers: (shape, colour) drawn in order; all share one outline and shadow."""
    masks = [(R.mask(S, S, shape), R.hex_rgb(colour) if isinstance(colour, str) else colour) for shape, colour in layers]
    union = [max(m[i] for m, _ in masks) for i in range(S * S)]
    outline = R.grow(union, S, S, 4.0)
    shadow = R.blur(R.shift(outline, S, S, 3, 4), S, S, 3)
    img = R.Image(S, S)
    img.paint(shadow, (0, 0, 0), 0.35)
    img.paint(outline, OUTLINE)
    for m, col in masks:
        img.paint(m, col)
    img.save(path)


def shade(colour, t):
    return R.mix(R.hex_rgb(colour), (0, 0, 0), t) if t > 0 else R.mix(R.hex_rgb(colour), (1, 1, 1), -t)


def pedal(kind):
    if kind == "accelerator":
        body = R.rounded_rect(40, 14, 88, 114, 12)
        col = "#4caf50"
        ribs = [R.rounded_rect(50, 26 + k * 18, 78, 32 + k * 18, 3) for k in range(5)]
    else:
        body = R.rounded_rect(18, 36, 110, 96, 14)
        col = P.SIGN_RED
        ribs = [R.rounded_rect(30 + k * 18, 48, 36 + k * 18, 84, 3) for k in range(5)]
    return [(body, col)] + [(r, shade(col, 0.3)) for r in ribs]


def arrow(direction):
    d = -direction  # the shape below is drawn pointing toward -d
    pts = [(64 - 44 * d, 64), (64 + 0 * d, 20), (64 + 0 * d, 44), (64 + 46 * d, 44), (64 + 46 * d, 84),
           (64 + 0 * d, 84), (64 + 0 * d, 108)]
    return [(R.polygon(pts), P.MARKING_YELLOW),
            (R.polygon([(64 - 30 * d, 64), (64 - 4 * d, 36), (64 - 4 * d, 52), (64 + 38 * d, 52), (64 + 38 * d, 58),
                        (64 - 4 * d, 58), (64 - 4 * d, 40)]), shade(P.MARKING_YELLOW, -0.35))]


def horn():
    bell = R.polygon([(22, 52), (58, 52), (104, 22), (104, 106), (58, 76), (22, 76)])
    return [(bell, P.GOLD), (R.rounded_rect(14, 46, 34, 82, 5), shade(P.GOLD, 0.25)),
            (R.ellipse(104, 64, 8, 42), shade(P.GOLD, 0.35)),
            (R.polygon([(58, 56), (100, 30), (100, 40), (58, 62)]), shade(P.GOLD, -0.4))]


def phone():
    return [(R.rounded_rect(34, 8, 94, 120, 12), "#3a3f4a"),
            (R.rounded_rect(40, 20, 88, 100, 4), "#7fc4e8"),
            (R.circle(64, 110, 5), "#6a707c"),
            (R.rounded_rect(54, 12, 74, 15, 1.5), "#6a707c"),
            (R.rounded_rect(46, 30, 82, 42, 4), "#ffffff"),
            (R.rounded_rect(46, 48, 76, 60, 4), "#ffffff"),
            (R.circle(64, 80, 9), "#4caf50")]


def pause():
    return [(R.rounded_rect(30, 22, 56, 106, 7), P.WALL_WHITE), (R.rounded_rect(72, 22, 98, 106, 7), P.WALL_WHITE)]


def fuel():
    can = R.polygon([(30, 36), (50, 16), (92, 16), (100, 24), (100, 112), (30, 112)])
    return [(can, P.SIGN_RED),
            (R.rounded_rect(58, 6, 86, 20, 4), shade(P.SIGN_RED, 0.3)),
            (R.capsule(38, 44, 92, 104, 5), shade(P.SIGN_RED, 0.3)),
            (R.capsule(38, 104, 92, 44, 5), shade(P.SIGN_RED, 0.3)),
            (R.rounded_rect(40, 24, 62, 30, 2), shade(P.SIGN_RED, -0.4))]


def coin():
    return [(R.circle(64, 64, 50), P.GOLD), (R.circle(64, 64, 38), shade(P.GOLD, -0.25)),
            (R.arc(64, 64, 38, 3, 0, 360), shade(P.GOLD, 0.3)),
            # A rupee sign.
            (R.rect(46, 40, 82, 46), shade(P.GOLD, 0.35)), (R.rect(46, 52, 82, 58), shade(P.GOLD, 0.35)),
            (R.arc(54, 53, 12, 6, -90, 90), shade(P.GOLD, 0.35)),
            (R.polygon([(50, 64), (58, 64), (78, 90), (70, 90)]), shade(P.GOLD, 0.35))]


ICONS = {
    "accelerator": lambda: pedal("accelerator"),
    "brake": lambda: pedal("brake"),
    "steer_left": lambda: arrow(-1),
    "steer_right": lambda: arrow(1),
    "horn": horn,
    "phone": phone,
    "pause": pause,
    "fuel": fuel,
    "coin": coin,
}


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..",
                                                             "assets", "ui", "icons")
    os.makedirs(out, exist_ok=True)
    for name, layers in ICONS.items():
        icon(os.path.join(out, name + ".png"), layers())
        print("wrote", os.path.join(out, name + ".png"))


if __name__ == "__main__":
    main()
