#!/usr/bin/env python3
"""Writes docs/promo_demo/: a cross-promotion descriptor and the icons of
three apps of the (made-up) publisher, for trying the in-house windows on a
desktop without the publisher's server:

    python3 -m http.server -d docs/promo_demo -b 127.0.0.1 8765

and, in services.json of the data folder,

    "crossPromoUrl": "http://127.0.0.1:8765/apps.json"

Standard library only; rerun after changing an app or an icon:

    python3 tools/make_promo_demo.py
"""

import json
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from gen_menu_art import mix, write_png  # noqa: E402
from scene_writer import write_text  # noqa: E402

FOLDER = "docs/promo_demo"
SERVER = "http://127.0.0.1:8765"
SIZE = 128

# title, package id, icon file, sky top, sky bottom, body colour, stripe colour, vehicle
APPS = [
    ("City Bus Driver", "com.kestavel.citybus", "bus.png", (90, 170, 240), (200, 230, 255), (230, 60, 50),
     (255, 220, 80), "bus"),
    ("Cargo Truck Hills", "com.kestavel.cargotruck", "truck.png", (250, 170, 80), (255, 225, 170), (40, 110, 190),
     (230, 230, 230), "truck"),
    ("Taxi Rush", "com.kestavel.taxirush", "taxi.png", (70, 60, 140), (240, 120, 120), (250, 200, 30),
     (30, 30, 30), "taxi"),
]


def inside_round(x, y, r):
    cx = min(max(x + 0.5, r), SIZE - r)
    cy = min(max(y + 0.5, r), SIZE - r)
    return math.hypot(x + 0.5 - cx, y + 0.5 - cy) <= r


def icon(sky_top, sky_bottom, body, stripe, vehicle):
    def pixel(x, y):
        if not inside_round(x, y, 26):
            return (0, 0, 0, 0)
        road = 98
        # The vehicle, side on: a body, windows, a stripe and two wheels.
        if vehicle == "bus":
            box, cab = (14, 44, 114, 92), None
        elif vehicle == "truck":
            box, cab = (12, 38, 80, 92), (80, 56, 116, 92)
        else:
            box, cab = (18, 62, 110, 92), (36, 44, 92, 62)
        for cx in ((34, 94) if vehicle != "truck" else (30, 98)):
            d = math.hypot(x + 0.5 - cx, y + 0.5 - 92)
            if d <= 11:
                return (200, 200, 200, 255) if d <= 4 else (25, 25, 30, 255)
        for part in (box, cab):
            if part and part[0] <= x < part[2] and part[1] <= y < part[3]:
                top = part[1]
                if vehicle == "bus" and top + 6 <= y < top + 22 and (x - part[0]) % 18 < 13 and part[0] + 4 <= x < part[2] - 4:
                    return (170, 220, 250, 255)
                if vehicle == "taxi" and part is cab and y >= top + 4 and part[0] + 5 <= x < part[2] - 5 and (x - part[0]) % 28 < 24:
                    return (170, 220, 250, 255)
                if vehicle == "truck" and part is cab and top + 6 <= y < top + 18 and x >= part[0] + 8:
                    return (170, 220, 250, 255)
                if part is box and part[3] - 18 <= y < part[3] - 12:
                    return stripe + (255,)
                return body + (255,)
        if y >= road:
            return (70, 70, 80, 255) if (x // 10) % 2 or y < road + 4 or y > road + 8 else (240, 240, 240, 255)
        return mix(sky_top, sky_bottom, y / road) + (255,)

    return pixel


def generate(root=None):
    items = []
    for title, package, file, top, bottom, body, stripe, vehicle in APPS:
        write_png(root, FOLDER + "/" + file, SIZE, SIZE, icon(top, bottom, body, stripe, vehicle))
        items.append({"AppTitle": title, "IconUrl": SERVER + "/" + file, "Id": package})
    write_text(root, FOLDER + "/apps.json", json.dumps({"AppsList-Android": items}, indent=2) + "\n")


if __name__ == "__main__":
    generate()
