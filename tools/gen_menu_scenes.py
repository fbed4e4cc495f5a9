#!/usr/bin/env python3
"""Writes the four menu scenes under assets/scenes/: "MainMenu",
"LevelSelection", "CharacterSelection" and "Rikshawselection".

The scenes are laid out here so that ids, references and the shared pieces
(camera, loading panel, coin panel, buttons) stay consistent; edit this file
and rerun it rather than editing the JSON by hand:

    python3 tools/gen_menu_scenes.py

Canvas units: 1280 x 720, y up from the bottom.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import rickshaw_model as look  # noqa: E402
from scene_writer import Scene  # noqa: E402

PRIVACY_POLICY = "https://kestavel.example/privacy"
VIDEO_REWARD = 100

WHITE = [1, 1, 1, 1]
DARK = [0.12, 0.09, 0.07, 1]
ORANGE = [0.98, 0.6, 0.15, 1]
GREEN = [0.25, 0.7, 0.3, 1]
BLUE = [0.2, 0.5, 0.85, 1]
RED = [0.85, 0.25, 0.2, 1]
GREY = [0.55, 0.55, 0.55, 1]
PURPLE = [0.55, 0.3, 0.75, 1]


# ---------------------------------------------------------------- pieces

def rect(amin, amax, pos=None, size=None):
    f = {"anchorMin": amin, "anchorMax": amax}
    if pos:
        f["anchoredPosition"] = pos
    if size:
        f["sizeDelta"] = size
    return {"type": "RectTransform", "fields": f}


def centred(x, y, w, h):
    """A w x h rectangle centred on (x, y) in canvas units (for children of the full-screen canvas)."""
    return rect([0.5, 0.5], [0.5, 0.5], [x - 640, y - 360], [w, h])


def text(s, size=28, color=DARK, align=None):
    f = {"text": s, "fontSize": size, "color": color}
    if align:
        f["alignment"] = align
    return {"type": "Text", "fields": f}


def image(color=WHITE, sprite=None):
    f = {"color": color}
    if sprite:
        f["sprite"] = {"asset": sprite}
    return {"type": "Image", "fields": f}


def button(scene, path, label, place, on_click, color=ORANGE, active=True, size=28, sprite="menus/ui/button.png"):
    scene.add(path, [place, image(color, sprite), {"type": "Button", "fields": {"onClick": on_click}}],
              active=active, layer="UI")
    if label:
        scene.add(path + "/Text", [rect([0, 0], [1, 1]), text(label, size, WHITE)], layer="UI")


def camera(scene, position, rotation, background):
    scene.add("Main Camera", [{"type": "Camera", "fields": {"fieldOfView": 50, "backgroundColor": background}}],
              position=position, rotation=rotation)
    scene.add("Directional Light", [{"type": "Light", "fields": {"intensity": 1.1}}], rotation=[50, -30, 0])


def canvas(scene, background=True):
    comps = [{"type": "Canvas", "fields": {"referenceResolution": [1280, 720]}}, {"type": "RectTransform"}]
    if background:
        comps.append(image(WHITE, "menus/ui/background.png"))
    scene.add("Canvas", comps, layer="UI")


def coins_panel(scene):
    scene.add("Canvas/CoinsPanel", [centred(1140, 670, 220, 60), image([1, 1, 1, 0.9], "menus/ui/panel.png")],
              layer="UI")
    scene.add("Canvas/CoinsPanel/CoinIcon", [rect([0, 0.5], [0, 0.5], [36, 0], [40, 40]),
                                             image(WHITE, "menus/ui/coin.png")], layer="UI")
    scene.add("Canvas/CoinsPanel/CoinsText", [rect([0.3, 0], [1, 1]), text("0", 30, DARK, "MiddleLeft")],
              layer="UI")


def title(scene, s, y=640, size=48):
    scene.add("Canvas/Title", [centred(640, y, 700, 80), text(s, size, DARK)], layer="UI")


def not_enough_coins(scene, video_call):
    """The refusal panel: a message, a video button and a close button."""
    p = "Canvas/NotEnoughCoins"
    scene.add(p, [rect([0, 0], [1, 1]), image([0, 0, 0, 0.55])], active=False, layer="UI")
    scene.add(p + "/Box", [centred(640, 360, 560, 300), image(WHITE, "menus/ui/panel.png")], layer="UI")
    scene.add(p + "/Box/Message", [rect([0.05, 0.55], [0.95, 0.9]), text("Not enough coins!", 40, RED)],
              layer="UI")
    button(scene, p + "/Box/WatchVideoButton", "Watch Video +" + str(VIDEO_REWARD),
           rect([0.1, 0.12], [0.55, 0.4]), [video_call, scene.call(p, "SetActive", arg=False)], PURPLE, size=24)
    button(scene, p + "/Box/CloseButton", "OK", rect([0.6, 0.12], [0.9, 0.4]),
           [scene.call(p, "SetActive", arg=False)], GREY)


def loading(scene):
    """The Loading behaviour with its panel (drawn last, over everything) and progress slider."""
    p = "Canvas/LoadingPanel"
    scene.add(p, [rect([0, 0], [1, 1]), image([0.08, 0.06, 0.05, 0.96])], active=False, layer="UI")
    scene.add(p + "/LoadingText", [centred(640, 400, 600, 80), text("Loading...", 44, WHITE)], layer="UI")
    scene.add(p + "/LoadingSlider", [centred(640, 300, 700, 28),
                                     {"type": "Slider", "fields": {"minValue": 0, "maxValue": 1, "value": 0,
                                                                   "interactable": False}}], layer="UI")
    scene.add("Loading", [{"type": "Loading", "fields": {
        "loading": scene.ref(p), "loadingSlider": scene.ref(p + "/LoadingSlider"),
        "loadingText": scene.ref(p + "/LoadingText")}}])


def confetti(scene, position):
    """The burst a purchase plays: one short shower, never on its own."""
    scene.add("Confetti", [{"type": "ParticleSystem", "fields": {
        "playOnAwake": False, "looping": False, "duration": 0.4, "startLifetime": 1.6, "startSpeed": 4.5,
        "startSize": 0.09, "gravityModifier": 0.5, "rateOverTime": 220, "maxParticles": 200, "coneAngle": 40,
        "material": {"asset": "menus/materials/confetti.material.json"}}}],
              position=position, rotation=[-90, 0, 0])


# ---------------------------------------------------------------- scenes

def main_menu(root):
    s = Scene("MainMenu", "Generated by tools/gen_menu_scenes.py")
    camera(s, [0, 1, -10], [0, 0, 0], [0.2, 0.5, 0.75, 1])
    canvas(s)
    title(s, "Rickshaw Driver", 600, 72)
    coins_panel(s)
    ui = lambda method, arg=None: s.call("Menu", method, arg, "UiAll")
    button(s, "Canvas/PlayButton", "Play", centred(640, 420, 320, 90), [ui("playBtn")], GREEN, size=44)
    button(s, "Canvas/WatchVideoButton", "Watch Video +" + str(VIDEO_REWARD), centred(640, 300, 320, 70),
           [ui("WatchVideo", VIDEO_REWARD)], PURPLE)
    button(s, "Canvas/RateButton", "Rate Us", centred(380, 170, 240, 64), [ui("RateUs")], BLUE)
    button(s, "Canvas/MoreGamesButton", "More Games", centred(640, 170, 240, 64), [ui("MoreGames")], BLUE)
    button(s, "Canvas/PrivacyPolicyButton", "Privacy Policy", centred(900, 170, 240, 64), [ui("PrivacyPolicy")],
           GREY, size=24)
    s.add("Menu", [{"type": "UiAll", "fields": {"coinstext": s.ref("Canvas/CoinsPanel/CoinsText"),
                                                "pirvacyPolicyLink": PRIVACY_POLICY}}])
    loading(s)
    s.write(root, "assets/scenes/%s.json" % s.name)


def level_selection(root):
    s = Scene("LevelSelection", "Generated by tools/gen_menu_scenes.py")
    camera(s, [0, 1, -10], [0, 0, 0], [0.2, 0.5, 0.75, 1])
    canvas(s)
    title(s, "Select Level")
    coins_panel(s)
    s.add("Canvas/Levels", [centred(640, 380, 1100, 220)], layer="UI")
    names = ["First Ride", "Market Run", "Station Rush", "Night Shift", "Festival"]
    buttons = []
    for i, n in enumerate(names):
        p = "Canvas/Levels/Level%d" % (i + 1)
        x0 = i / 5
        button(s, p, "Level %d" % (i + 1), rect([x0 + 0.01, 0], [x0 + 0.19, 1]),
               [s.call("LevelSelection", "OnClick_Level", i, "LevelSelection")], ORANGE, size=34)
        s.add(p + "/Name", [rect([0, 0.05], [1, 0.35]), text(n, 20, WHITE)], layer="UI")
        buttons.append(s.ref(p))
    button(s, "Canvas/BackButton", "Back", centred(150, 80, 200, 64),
           [s.call("LevelSelection", "Back", component="LevelSelection")], GREY)
    button(s, "Canvas/RateButton", "Rate Us", centred(1130, 80, 200, 64),
           [s.call("LevelSelection", "Rateus", component="LevelSelection")], BLUE)
    s.add("LevelSelection", [{"type": "LevelSelection", "fields": {"levelButttons": buttons}}])
    loading(s)
    s.write(root, "assets/scenes/%s.json" % s.name)


DRIVERS = [
    # who, CharacterName, buy op, select op, skin prices (entry 0 is free)
    ("Female", "Female", "buyF", "SelectF", [0, 500, 1000, 1500]),
    ("Male", "Male", "buyM", "SelectM", [0, 500, 1000, 1500]),
]


def driver_model(s, who, active):
    lower = who.lower()
    root = who + "Driver"
    s.add(root, active=active, position=[0, 0, 0], rotation=[0, 180, 0])
    mat = {"asset": "menus/materials/driver_%s.material.json" % lower}
    s.add(root + "/Body", [{"type": "MeshRenderer", "fields": {"mesh": "Capsule", "material": mat}}],
          position=[0, 0.85, 0], scale=[0.55, 0.6, 0.4])
    s.add(root + "/Head", [{"type": "MeshRenderer", "fields": {
        "mesh": "Sphere", "material": {"asset": "menus/materials/skin_tone.material.json"}}}],
          position=[0, 1.62, 0], scale=[0.34, 0.38, 0.34])
    hair_scale = [0.38, 0.3, 0.38] if who == "Female" else [0.36, 0.16, 0.36]
    s.add(root + "/Hair", [{"type": "MeshRenderer", "fields": {
        "mesh": "Sphere", "material": {"asset": "menus/materials/hair.material.json"}}}],
          position=[0, 1.74, 0.03], scale=hair_scale)
    for side, x in (("LeftArm", -0.36), ("RightArm", 0.36)):
        s.add(root + "/" + side, [{"type": "MeshRenderer", "fields": {"mesh": "Capsule", "material": mat}}],
              position=[x, 0.95, 0], rotation=[0, 0, 12 if x < 0 else -12], scale=[0.14, 0.36, 0.14])


def character_selection(root):
    s = Scene("CharacterSelection", "Generated by tools/gen_menu_scenes.py")
    camera(s, [0, 1.3, -3.6], [8, 0, 0], [0.95, 0.75, 0.45, 1])
    s.add("Floor", [{"type": "MeshRenderer", "fields": {
        "mesh": "Plane", "material": {"asset": "menus/materials/floor.material.json"}}}], scale=[0.6, 1, 0.6])
    driver_model(s, "Female", True)
    driver_model(s, "Male", False)
    confetti(s, [0, 2.1, 0])
    canvas(s, background=False)
    title(s, "Choose Your Driver")
    coins_panel(s)

    # Tabs switch the shown driver and its panel.
    def tab(who, other):
        return [s.call("Canvas/%sPanel" % who, "SetActive", arg=True),
                s.call("Canvas/%sPanel" % other, "SetActive", arg=False),
                s.call("%sDriver" % who, "SetActive", arg=True),
                s.call("%sDriver" % other, "SetActive", arg=False)]

    button(s, "Canvas/FemaleTab", "Female", centred(140, 560, 200, 60), tab("Female", "Male"), RED)
    button(s, "Canvas/MaleTab", "Male", centred(140, 480, 200, 60), tab("Male", "Female"), BLUE)
    for who, _, buy, select, prices in DRIVERS:
        p = "Canvas/%sPanel" % who
        shop = who + "Shop"
        s.add(p, [rect([0, 0], [1, 1])], active=(who == "Female"), layer="UI")
        for i, price in enumerate(prices):
            b = p + "/Skin%d" % i
            button(s, b, None, centred(1000 + (i % 2) * 130, 500 - (i // 2) * 150, 110, 110),
                   [s.call(shop, "skinsassign", i, "CharacterCustomization")], WHITE,
                   sprite="menus/skins/%s_%d.png" % (who.lower(), i))
            s.add(b + "/Price", [rect([0, -0.28], [1, 0]), text("Free" if price == 0 else str(price), 20)],
                  layer="UI")
        s.add(p + "/PriceText", [centred(1065, 215, 300, 50), text("0", 36)], layer="UI")
        button(s, p + "/BuyButton", "Buy", centred(1065, 145, 240, 70),
               [s.call(shop, buy, component="CharacterCustomization")], ORANGE, active=False, size=34)
        button(s, p + "/SelectButton", "Select", centred(1065, 145, 240, 70),
               [s.call(shop, select, component="CharacterCustomization")], GREEN, size=34)
    button(s, "Canvas/WatchVideoButton", "Watch Video +" + str(VIDEO_REWARD), centred(640, 80, 300, 64),
           [s.call("FemaleShop", "WatchVideo", VIDEO_REWARD, "CharacterCustomization")], PURPLE, size=24)
    button(s, "Canvas/BackButton", "Back", centred(150, 80, 200, 64), [s.call("Loading", "Back", component="Loading")], GREY)
    not_enough_coins(s, s.call("FemaleShop", "WatchVideo", VIDEO_REWARD, "CharacterCustomization"))
    for who, name, buy, select, prices in DRIVERS:
        p = "Canvas/%sPanel" % who
        skins = [{"index": i, "price": price,
                  "skin": {"asset": "menus/skins/%s_%d.png" % (who.lower(), i)},
                  "buttons": s.ref(p + "/Skin%d" % i)} for i, price in enumerate(prices)]
        s.add(who + "Shop", [{"type": "CharacterCustomization", "fields": {
            "skin": s.ref(who + "Driver/Body"),
            "material": {"asset": "menus/materials/driver_%s.material.json" % who.lower()},
            "m_defauttexture": {"asset": "menus/skins/%s_0.png" % who.lower()},
            "Pricetxt": s.ref(p + "/PriceText"),
            "coinstext": s.ref("Canvas/CoinsPanel/CoinsText"),
            "Notenoughcoins": s.ref("Canvas/NotEnoughCoins"),
            "confetiPaticle": s.ref("Confetti"),
            "SelectBtn": s.ref(p + "/SelectButton"),
            "BuyBtn": s.ref(p + "/BuyButton"),
            "CharacterName": name,
            "characterskins": skins}}])
    loading(s)
    s.write(root, "assets/scenes/%s.json" % s.name)


PAINTS = [
    # SkinIndex, price, speed, handling, brakes
    (1, 500, 65, 60, 55),
    (2, 1000, 70, 65.5, 62.5),
    (3, 1500, 80, 75, 70),
    (4, 2500, 90, 85, 88),
]


def rickshaw_model(s):
    def part(name, mesh, material, position, scale, rotation=None):
        keys = {"position": position, "scale": scale}
        if rotation:
            keys["rotation"] = rotation
        s.add("Rickshaw/" + name, [{"type": "MeshRenderer", "fields": {
            "mesh": mesh, "material": {"asset": "menus/materials/%s.material.json" % material}}}], **keys)

    s.add("Rickshaw", rotation=[0, 145, 0])
    for name, mesh, material, position, scale, rotation in look.BODY:
        part(name, mesh, material, position, scale, rotation)
    part("FrontWheel", "Cylinder", "tyre", [0, 0.3, 1.0], [0.6, 0.08, 0.6], [0, 0, 90])
    part("RearLeftWheel", "Cylinder", "tyre", [-0.72, 0.3, -0.7], [0.6, 0.08, 0.6], [0, 0, 90])
    part("RearRightWheel", "Cylinder", "tyre", [0.72, 0.3, -0.7], [0.6, 0.08, 0.6], [0, 0, 90])


def rikshaw_selection(root):
    s = Scene("Rikshawselection", "Generated by tools/gen_menu_scenes.py")
    camera(s, [1.0, 2.2, -5.5], [14, 0, 0], [0.95, 0.75, 0.45, 1])
    s.add("Floor", [{"type": "MeshRenderer", "fields": {
        "mesh": "Plane", "material": {"asset": "menus/materials/floor.material.json"}}}], scale=[1, 1, 1])
    rickshaw_model(s)
    confetti(s, [0, 2.4, 0])
    canvas(s, background=False)
    title(s, "Choose Your Rickshaw")
    coins_panel(s)
    shop = "Shop"
    call = lambda method, arg=None: s.call(shop, method, arg, "RikshawCustomization")
    button(s, "Canvas/LeftButton", None, centred(110, 340, 100, 100), [call("Left")], ORANGE,
           sprite="menus/ui/arrow_left.png")
    button(s, "Canvas/RightButton", None, centred(790, 340, 100, 100), [call("Right")], ORANGE,
           sprite="menus/ui/arrow_right.png")
    st = "Canvas/Stats"
    s.add(st, [centred(1060, 420, 360, 260), image([1, 1, 1, 0.85], "menus/ui/panel.png")], layer="UI")
    for row, (label, slider, number) in enumerate(
            [("Speed", "SpeedSlider", "SpeedText"), ("Handling", "HandlingSlider", "HandlingText"),
             ("Brakes", "BreakSlider", "BreakText")]):
        y0 = 0.7 - row * 0.3
        s.add(st + "/" + label + "Label", [rect([0.05, y0], [0.4, y0 + 0.25]), text(label, 24, DARK, "MiddleLeft")],
              layer="UI")
        s.add(st + "/" + slider, [rect([0.05, y0 - 0.02], [0.7, y0 + 0.06]),
                                  {"type": "Slider", "fields": {"minValue": 0, "maxValue": 100,
                                                                "interactable": False}}], layer="UI")
        s.add(st + "/" + number, [rect([0.72, y0 - 0.05], [0.97, y0 + 0.25]), text("0", 26)], layer="UI")
    s.add("Canvas/PriceText", [centred(1060, 250, 300, 50), text("Owned", 36)], layer="UI")
    button(s, "Canvas/BuyButton", "Buy", centred(1060, 170, 240, 70), [call("Buy")], ORANGE, active=False, size=34)
    button(s, "Canvas/SelectButton", "Select", centred(1060, 170, 240, 70), [call("Select")], GREEN, size=34)
    button(s, "Canvas/WatchVideoButton", "Watch Video +" + str(VIDEO_REWARD), centred(640, 80, 300, 64),
           [call("WatchVideo", VIDEO_REWARD)], PURPLE, size=24)
    button(s, "Canvas/BackButton", "Back", centred(150, 80, 200, 64), [call("Backbtn")], GREY)
    not_enough_coins(s, call("WatchVideo", VIDEO_REWARD))
    skins = [{"Skin": {"asset": "menus/materials/rickshaw_paint_%d.material.json" % n}, "SkinIndex": n,
              "Price": price, "isPurchaseable": True, "speed": speed, "Handling": handling, "Break": brakes}
             for n, price, speed, handling, brakes in PAINTS]
    s.add(shop, [{"type": "RikshawCustomization", "fields": {
        "SpeedSlider": s.ref(st + "/SpeedSlider"), "HandlingSlider": s.ref(st + "/HandlingSlider"),
        "BreakSlider": s.ref(st + "/BreakSlider"), "speedtxt": s.ref(st + "/SpeedText"),
        "Handlintext": s.ref(st + "/HandlingText"), "Breaktext": s.ref(st + "/BreakText"),
        "Body": s.ref("Rickshaw/Body"), "PriceTxt": s.ref("Canvas/PriceText"),
        "Coinstxt": s.ref("Canvas/CoinsPanel/CoinsText"), "SelectBtn": s.ref("Canvas/SelectButton"),
        "BuyBtn": s.ref("Canvas/BuyButton"), "NotEnoughCoins": s.ref("Canvas/NotEnoughCoins"),
        "m_default": {"asset": "menus/materials/rickshaw_default.material.json"},
        "Confetiparticle": s.ref("Confetti"),
        "VehicleCustomization": skins}}])
    loading(s)
    s.write(root, "assets/scenes/%s.json" % s.name)


def generate(root=None):
    main_menu(root)
    level_selection(root)
    character_selection(root)
    rikshaw_selection(root)


if __name__ == "__main__":
    generate()
