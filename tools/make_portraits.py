#!/usr/bin/env python3
"""Writes the passengers' faces for the ride card (assets/ui/portrait_*.png):
head and shoulders in flat colours, each in the look of the person's model
(docs/ART.md, the colours of tools/art/make_people.py). Standard library only.

Layers are painted front to back: each pixel takes the colour of the first
shape that covers it, sampled 2 x 2 so the edges stay soft.

usage: tools/make_portraits.py
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from gen_menu_art import write_png  # noqa: E402

SIZE = 96
SKIN = ["#f3cfb0", "#e0ac83", "#c98f62", "#ad7349", "#8f5a38", "#70432a"]
BLACK_HAIR, GREY_HAIR, WHITE_HAIR, BLOND_HAIR = "#1c1612", "#9c9a96", "#e2e0da", "#d8b468"
GOLD, SAFFRON = "#e2b23c", "#f08a1c"

# name: the look. bg: the place they are met; top: the outfit as the model wears it.
PEOPLE = {
    "kamla": dict(bg="#f2d7a6", skin=SKIN[3], hair="bun", hair_colour=GREY_HAIR, top="#8a2b3a",
                  drape="#f1e6cc", glasses="#3a3a3a", bindi="#8a2b3a", wrinkles=True),
    "selvam": dict(bg="#f6c36a", skin=SKIN[4], hair="short", top="#f2f0ea", moustache=True, stubble=True,
                   towel="#c8372d", neck_open=True),
    "riya": dict(bg="#bfe0f5", skin=SKIN[2], hair="two_braids", top="#f4f4f0", ribbons="#c62f2f",
                 collar="#f4f4f0", strap="#c62f2f", young=True),
    "masterji": dict(bg="#cfe3c2", skin=SKIN[2], hair="bald", hair_colour=WHITE_HAIR, top="#f2efe6",
                     glasses="#5a4632", moustache=True, moustache_colour=WHITE_HAIR, wrinkles=True),
    "tom": dict(bg="#9fd3e6", skin=SKIN[0], hair="hat", hair_colour=BLOND_HAIR, hat="#c9b48a", top="#2f8fb0",
                flowers="#f3e6c8", freckles=True, stubble=True, strap="#3a2a1f", eyes="#3f6f9f"),
    "arjun": dict(bg="#f4b8a0", skin=SKIN[3], hair="messy", top="#e2742a", stubble=True, strap="#2f7f86"),
    "harjeet": dict(bg="#e6d6f0", skin=SKIN[3], hair="turban", turban=SAFFRON, top="#3b3f8f", beard=True,
                    moustache=True, strap="#5a3a22"),
    "sunita": dict(bg="#f7e3a1", skin=SKIN[3], hair="long", top="#f0c53a", drape="#3b8f4a", bindi="#c62f2f"),
    "fatima": dict(bg="#cfeff0", skin=SKIN[1], hair="ponytail", top="#f4f4f2", glasses="#6a4a8a",
                   stethoscope="#cfd3d8", collar="#f4f4f2"),
    "golu": dict(bg="#ffd9a8", skin=SKIN[3], hair="messy", top="#d8402e", stripes="#f4f0e6", young=True,
                 small=True),
    "pooja": dict(bg="#f6c2c8", skin=SKIN[2], hair="veil", veil="#d9482b", top="#b3202f", tikka=GOLD,
                  necklace=GOLD, bindi="#c0202a", lips="#c0202a"),
    "vikram": dict(bg="#d5dde8", skin=SKIN[2], hair="short", top="#a9c8e8", tie="#9a2433", collar="#c9dcef",
                   glasses="#2a2a2a", moustache=True),
}


def rgb(h):
    return tuple(int(h[i:i + 2], 16) for i in (1, 3, 5))


def shade(colour, t):
    """Darker (t < 0) or lighter (t > 0)."""
    c = rgb(colour) if isinstance(colour, str) else colour
    return tuple(max(0, min(255, int(v + (255 - v) * t if t > 0 else v * (1 + t)))) for v in c)


def ellipse(cx, cy, rx, ry):
    return lambda x, y: ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1


def ring(cx, cy, r, width):
    return lambda x, y: abs(math.hypot(x - cx, y - cy) - r) <= width / 2


def band(x0, y0, x1, y1, width):
    """A stroke from (x0, y0) to (x1, y1)."""
    def inside(x, y):
        dx, dy = x1 - x0, y1 - y0
        t = max(0.0, min(1.0, ((x - x0) * dx + (y - y0) * dy) / (dx * dx + dy * dy)))
        return math.hypot(x - (x0 + t * dx), y - (y0 + t * dy)) <= width / 2
    return inside


def layers(p):
    """(shape, colour) front to back for one person."""
    s = SIZE
    small = p.get("small")
    cx = s / 2
    hy = s * (0.46 if small else 0.42)           # head centre
    r = s * (0.17 if small else 0.19)            # head radius
    skin = rgb(p["skin"])
    hair = rgb(p.get("hair_colour", BLACK_HAIR))
    top = rgb(p["top"])
    out = []
    head = ellipse(cx, hy, r * 0.92, r)
    eye_y, eye_dx = hy + r * 0.05, r * 0.38
    eye = p.get("eyes", "#1f1a17")

    # ---- in front of the face
    if p.get("glasses"):
        g = rgb(p["glasses"])
        for side in (-1, 1):
            out.append((ring(cx + side * eye_dx, eye_y, r * 0.22, 1.6), g))
        out.append((band(cx - eye_dx + r * 0.22, eye_y, cx + eye_dx - r * 0.22, eye_y, 1.4), g))
    for side in (-1, 1):
        out.append((ellipse(cx + side * eye_dx, eye_y, r * 0.07, r * 0.09), rgb(eye)))
        out.append((band(cx + side * eye_dx - r * 0.15, eye_y - r * 0.2, cx + side * eye_dx + r * 0.15,
                         eye_y - r * 0.24, 1.8), shade(hair if p["hair"] != "bald" else rgb("#5a4a3a"), -0.1)))
    if p.get("tikka"):
        out.append((ellipse(cx, hy - r * 0.55, r * 0.09, r * 0.11), rgb(p["tikka"])))
        out.append((band(cx, hy - r * 0.95, cx, hy - r * 0.6, 1.2), rgb(p["tikka"])))
    if p.get("bindi"):
        out.append((ellipse(cx, hy - r * 0.28, r * 0.06, r * 0.06), rgb(p["bindi"])))
    if p.get("moustache"):
        m = rgb(p.get("moustache_colour", BLACK_HAIR))
        out.append((lambda x, y: abs(y - (hy + r * 0.45)) < r * 0.08 and abs(x - cx) < r * 0.36 - (y - hy) * 0.1, m))
    smile_r = r * (0.42 if p.get("young") else 0.36)
    lips = rgb(p.get("lips", "#7a3a34"))
    out.append((lambda x, y: abs(math.hypot(x - cx, y - (hy + r * 0.3)) - smile_r) < 1.1 and y > hy + r * 0.52, lips))
    if p.get("freckles"):
        for fx, fy in ((-0.45, 0.3), (-0.3, 0.36), (0.32, 0.32), (0.46, 0.28), (0.05, 0.22)):
            out.append((ellipse(cx + fx * r, hy + fy * r, 0.9, 0.9), shade(skin, -0.25)))
    out.append((ellipse(cx, hy + r * 0.22, r * 0.08, r * 0.06), shade(skin, -0.2)))  # nose
    if p.get("wrinkles"):
        for side in (-1, 1):
            out.append((band(cx + side * r * 0.55, eye_y + r * 0.05, cx + side * r * 0.7, eye_y + r * 0.18, 0.9),
                        shade(skin, -0.2)))

    # ---- the hair and headwear over the head
    style = p["hair"]
    if style == "beard" or p.get("beard"):
        out.append((lambda x, y: head(x, y) and y > hy + r * 0.3, hair))
        out.append((ellipse(cx, hy + r * 0.8, r * 0.75, r * 0.5), hair))
    if style == "turban":
        t = rgb(p["turban"])
        out.append((band(cx - r * 0.8, hy - r * 0.55, cx + r * 0.6, hy - r * 1.15, 2.0), shade(t, -0.2)))
        out.append((lambda x, y: ellipse(cx, hy - r * 0.75, r * 1.08, r * 0.72)(x, y) and y < hy - r * 0.3, t))
    elif style == "hat":
        h = rgb(p["hat"])
        out.append((ellipse(cx, hy - r * 0.95, r * 0.75, r * 0.45), h))
        out.append((band(cx - r * 0.75, hy - r * 0.72, cx + r * 0.75, hy - r * 0.72, 2.2), shade(h, -0.35)))
        out.append((ellipse(cx, hy - r * 0.6, r * 1.55, r * 0.22), shade(h, 0.1)))
        out.append((lambda x, y: head(x, y) and y < hy - r * 0.15 and abs(x - cx) > r * 0.6, hair))
    elif style == "veil":
        out.append((band(cx - r * 0.95, hy - r * 0.5, cx + r * 0.95, hy - r * 0.5, 1.8), rgb(GOLD)))
        out.append((lambda x, y: head(x, y) and y < hy - r * 0.5, rgb(p["veil"])))
        out.append((lambda x, y: head(x, y) and y < hy - r * 0.3 and abs(x - cx) > r * 0.5, hair))
    elif style == "bald":
        for side in (-1, 1):
            out.append((lambda x, y, side=side: head(x, y) and side * (x - cx) > r * 0.72 and abs(y - hy) < r * 0.45,
                        hair))
    elif style in ("short", "messy", "ponytail", "long", "bun", "two_braids"):
        fringe = r * (0.45 if style != "messy" else 0.38)

        def cap(x, y, fringe=fringe):
            if not ellipse(cx, hy - r * 0.08, r * 1.0, r * 1.02)(x, y):
                return False
            edge = hy - fringe
            if style == "messy":
                edge += math.sin(x * 0.9) * r * 0.12
            return y < edge or (abs(x - cx) > r * 0.82 and y < hy + r * 0.05)
        out.append((cap, hair))
        if style == "bun":
            out.append((ellipse(cx, hy - r * 1.05, r * 0.45, r * 0.32), hair))

    # ---- the face, then what is behind it
    out.append((head, skin))
    if p.get("stubble"):
        out.append((lambda x, y: head(x, y) and y > hy + r * 0.25, shade(skin, -0.12)))
    if style == "veil":
        v = rgb(p["veil"])
        out.append((lambda x, y: ellipse(cx, hy + r * 0.1, r * 1.3, r * 1.35)(x, y) and y < s * 0.8, v))
    if style == "ponytail":
        out.append((band(cx + r * 0.75, hy - r * 0.75, cx + r * 1.1, hy + r * 0.9, r * 0.42), hair))
    if style == "long":
        out.append((lambda x, y: abs(x - cx) < r * 1.2 and hy - r * 0.4 < y < s * 0.78, hair))
    if style == "two_braids":
        rib = rgb(p["ribbons"])
        for side in (-1, 1):
            bx = cx + side * r * 1.0
            out.append((ellipse(bx, hy + r * 1.55, r * 0.3, r * 0.18), rib))
            out.append((band(bx, hy, bx + side * r * 0.1, hy + r * 1.5, r * 0.38), hair))

    # ---- neck, shoulders and what is worn on them
    neck_top, shoulders_y = hy + r * 0.8, s * (0.74 if small else 0.72)
    if p.get("necklace"):
        out.append((lambda x, y: abs(math.hypot(x - cx, y - (shoulders_y - r * 0.4)) - r * 0.55) < 1.5
                    and y > shoulders_y - r * 0.2, rgb(p["necklace"])))
    if p.get("stethoscope"):
        st = rgb(p["stethoscope"])
        out.append((lambda x, y: abs(math.hypot(x - cx, y - shoulders_y) - r * 0.75) < 1.3 and y > shoulders_y, st))
        out.append((ellipse(cx + r * 0.3, shoulders_y + r * 1.1, 2.4, 2.4), st))
    if p.get("tie"):
        tie = rgb(p["tie"])
        out.append((lambda x, y: y > shoulders_y and abs(x - cx) < 2.5 + (y - shoulders_y) * 0.12, tie))
    if p.get("collar"):
        col = shade(p["collar"], 0.25)
        for side in (-1, 1):
            out.append((band(cx + side * r * 0.1, shoulders_y + 1, cx + side * r * 0.6, shoulders_y + r * 0.35, 3.2),
                        col))
    if p.get("towel"):
        out.append((band(cx - r * 1.6, shoulders_y + r * 0.2, cx - r * 0.4, shoulders_y + r * 1.4, r * 0.55),
                    rgb(p["towel"])))
    if p.get("strap"):
        for side in (-1, 1):
            out.append((band(cx + side * r * 1.05, shoulders_y + 1, cx + side * r * 1.15, s, 2.6), rgb(p["strap"])))
    if p.get("drape"):
        out.append((band(cx + r * 1.4, shoulders_y, cx - r * 0.9, s + 4, r * 0.55), rgb(p["drape"])))
    if p.get("stripes"):
        out.append((lambda x, y: y > shoulders_y and int((y - shoulders_y) / 4) % 2 == 1
                    and abs(x - cx) < r * 2.3, rgb(p["stripes"])))
    if p.get("flowers"):
        fl = rgb(p["flowers"])
        out.append((lambda x, y: y > shoulders_y + 3 and (int(x / 7) + int(y / 7)) % 2 == 0
                    and math.hypot(x % 7 - 3.5, y % 7 - 3.5) < 1.8, fl))
    neck = lambda x, y: abs(x - cx) < r * 0.38 and neck_top - r * 0.3 <= y <= shoulders_y + r * 0.3
    if p.get("neck_open"):
        out.append((lambda x, y: shoulders_y - 2 <= y <= shoulders_y + r * 0.8
                    and abs(x - cx) < r * 0.55 - (y - shoulders_y) * 0.6, shade(skin, -0.05)))
    out.append((neck, shade(skin, -0.08)))
    out.append((lambda x, y: y > shoulders_y and abs(x - cx) < r * 2.4 + (y - shoulders_y) * 0.4
                and math.hypot((x - cx) / (r * 2.4), (y - s) / (s - shoulders_y + 6)) < 1.25, top))
    return out


def portrait(p):
    shapes = layers(p)
    bg = rgb(p["bg"])
    edge = shade(bg, -0.18)

    def colour(x, y):
        for inside, c in shapes:
            if inside(x, y):
                return c
        # A darker rim frames the card.
        return edge if min(x, y, SIZE - x, SIZE - y) < 3 else bg

    def pixel(x, y):
        acc = [0, 0, 0]
        for sx, sy in ((0.25, 0.25), (0.75, 0.25), (0.25, 0.75), (0.75, 0.75)):
            c = colour(x + sx, y + sy)
            for i in range(3):
                acc[i] += c[i]
        return (acc[0] / 4, acc[1] / 4, acc[2] / 4, 255)

    return pixel


def generate(root=None):
    for name, look in PEOPLE.items():
        write_png(root, "assets/ui/portrait_%s.png" % name, SIZE, SIZE, portrait(look))


if __name__ == "__main__":
    generate()
