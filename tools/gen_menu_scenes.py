#!/usr/bin/env python3
"""Writes the splash and the four menu scenes under assets/scenes/: "Splash"
(with the ad and analytics services, which live for the whole run),
"MainMenu", "LevelSelection", "CharacterSelection" and "Rikshawselection".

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


# ---------------------------------------------------------------- splash and the services

# Where the in-house windows find the publisher's other apps: services.json's
# "crossPromoUrl" names the server. The build names none of its own, so a
# game that is not told where to look asks nobody (an empty address fails at
# once, without a lookup).
CROSS_PROMO_URL = ""

REMINDERS = [
    "Asha has a fare waiting at the station. Your rickshaw is ready!",
    "The market is busy today and the tank is full. Come back for a ride!",
    "Ravi says the city misses its favourite driver.",
]

# The in-house slots by role: (object, kind, sorting order above the scenes' canvases).
SLOTS = [("Big", "AppOpen", 620), ("Native", "Native", 600), ("TopBanner", "TopBanner", 590),
         ("SmartBanner", "SmartBanner", 590), ("InHouseAd", "InhouseAd", 610)]

SAFFRON = [0.98, 0.63, 0.16, 1]
NIGHT = [0.09, 0.1, 0.16, 0.92]


def promo_slot(s, name, kind, order):
    """One in-house window: a canvas of its own above the scenes, its window
    hidden until the slot shows an app, a play button that opens the store and
    a close button that hides it again."""
    slot = "Ads/" + name
    s.add(slot, [{"type": "Canvas", "fields": {"referenceResolution": [1280, 720], "sortingOrder": order}},
                 {"type": "RectTransform"}], layer="UI")
    w = slot + "/Window"
    close = [s.call(slot, "HideInhouseAd", component="CrossPromoController")]
    fields = {"inHouse": kind, "DescriptorUrl": CROSS_PROMO_URL, "GAString": name + "_Click",
              "PromoWindow": s.ref(w), "PromoImage": s.ref(w + "/Card/Icon"), "PlayBtn": s.ref(w + "/Card/PlayButton")}
    if kind in ("AppOpen", "InhouseAd"):
        # Full screen: a dim backdrop that takes every click, a card in the middle.
        s.add(w, [rect([0, 0], [1, 1]), image(NIGHT)], layer="UI")
        s.add(w + "/Card", [centred(640, 360, 520, 470), image(WHITE, "menus/ui/panel.png")], layer="UI")
        if kind == "AppOpen":
            s.add(w + "/Card/AppName", [rect([0.05, 0.84], [0.95, 0.96]), text("", 38, DARK)], layer="UI")
            s.add(w + "/Card/Recommends", [rect([0.05, 0.76], [0.95, 0.85]), text("recommends", 24, GREY)],
                  layer="UI")
            fields["AppName"] = s.ref(w + "/Card/AppName")
        else:
            s.add(w + "/Card/Sponsored", [rect([0.05, 0.82], [0.95, 0.95]), text("Sponsored", 34, DARK)],
                  layer="UI")
        s.add(w + "/Card/Icon", [rect([0.5, 0.5], [0.5, 0.5], [0, 30], [220, 220]), image(WHITE)], layer="UI")
        button(s, w + "/Card/PlayButton", "Play Now", rect([0.15, 0.06], [0.6, 0.2]), [], GREEN, size=30)
        button(s, w + "/Card/CloseButton", "Close", rect([0.64, 0.06], [0.9, 0.2]), close, GREY, size=26)
    elif kind == "Native":
        # A medium rectangle at the left, as the ad network's MREC would sit.
        s.add(w, [rect([0, 0.5], [0, 0.5], [170, 0], [300, 250])], layer="UI")
        s.add(w + "/Card", [rect([0, 0], [1, 1]), image(WHITE, "menus/ui/panel.png")], layer="UI")
        s.add(w + "/Card/Sponsored", [rect([0.05, 0.84], [0.8, 0.97]), text("Sponsored", 20, GREY, "MiddleLeft")],
              layer="UI")
        s.add(w + "/Card/Icon", [rect([0.5, 0.5], [0.5, 0.5], [0, 15], [130, 130]), image(WHITE)], layer="UI")
        button(s, w + "/Card/PlayButton", "Play", rect([0.08, 0.05], [0.62, 0.22]), [], GREEN, size=24)
        button(s, w + "/Card/CloseButton", "X", rect([0.68, 0.05], [0.92, 0.22]), close, GREY, size=24)
    else:
        # A strip: at the top of the screen, or the wide one at the bottom.
        top = kind == "TopBanner"
        # Narrow enough to stay clear of the driving controls in the bottom corners.
        width, height = (560, 64) if top else (640, 52)
        anchor = [0.5, 1] if top else [0.5, 0]
        s.add(w, [rect(anchor, anchor, [0, -height / 2 if top else height / 2], [width, height]),
                  image([1, 0.98, 0.93, 0.97])], layer="UI")
        s.add(w + "/Card", [rect([0, 0], [1, 1])], layer="UI")
        s.add(w + "/Card/Icon", [rect([0, 0.5], [0, 0.5], [height / 2 + 6, 0], [height - 10, height - 10]),
                                 image(WHITE)], layer="UI")
        s.add(w + "/Card/Line", [rect([0.13, 0], [0.68, 1]), text("More games from Kestavel", 22, DARK, "MiddleLeft")],
              layer="UI")
        button(s, w + "/Card/PlayButton", "Play", rect([0.7, 0.12], [0.88, 0.88]), [], GREEN, size=22)
        button(s, w + "/Card/CloseButton", "X", rect([0.9, 0.12], [0.98, 0.88]), close, GREY, size=20)
    s.comp(slot, "CrossPromoController", **fields)


def ad_services(s):
    """The ad and analytics services: one object kept across scene loads (Adds
    marks it so at start), the in-house slots below it."""
    s.add("Ads", [
        {"type": "Adds", "fields": {"Banner": "SmartBanner"}},
        {"type": "AddsCalling"},
        {"type": "AppLovinAdsManager"},
        {"type": "IH_AdsManager", "fields": {name: s.ref("Ads/" + name) for name, _, _ in SLOTS}},
        {"type": "DOAnalytics"},
        {"type": "GoogleAnalytics"},
        # Its property comes from the settings (services.json) when left empty here.
        {"type": "GoogleAnalytics_Android", "fields": {"bundleID": "com.kestavel.rickshaw", "appName": "Rickshaw Driver",
                                                      "appVersion": "5"}},
        {"type": "DOAppNotifications", "fields": {"messeges": {"new": "AppNotifications",
                                                               "fields": {"Notifications": REMINDERS}}}},
        {"type": "NotificationController", "fields": {"NotificationsTemplate": s.ref("Ads/NotificationsTemplate")}},
    ])
    s.add("Ads/NotificationsTemplate", active=False)
    for name, kind, order in SLOTS:
        promo_slot(s, name, kind, order)


def splash(root):
    s = Scene("Splash", "Generated by tools/gen_menu_scenes.py")
    s.add("Splash", [{"type": "Splash"}])
    s.add("DataManager", [{"type": "DataManager"}])
    s.add("SceneDataHandler", [{"type": "SceneDataHandler", "fields": {"scenesData": [
        {"SceneName": n} for n in ("MainMenu", "LevelSelection", "CharacterSelection", "Rikshawselection",
                                   "Gameplay")]}}])
    s.add("Canvas", [{"type": "Canvas", "fields": {"referenceResolution": [1280, 720]}}, {"type": "RectTransform"},
                     image([0.98, 0.78, 0.18, 1])], layer="UI")
    s.add("Canvas/Title", [rect([0.1, 0.45], [0.9, 0.7]), text("Rickshaw Driver", 72, [0.15, 0.1, 0.05, 1])],
          layer="UI")
    s.add("Canvas/Subtitle", [rect([0.1, 0.3], [0.9, 0.42]), text("Loading the city...", 32, [0.2, 0.15, 0.1, 1])],
          layer="UI")
    ad_services(s)
    s.write(root, "assets/scenes/%s.json" % s.name)


def ads_test_panel(s):
    """The ads test panel (a debug build reaches it from the menu): banner kind,
    test ad ids, the ad manager's log, an in-house window, a native-ad panel."""
    p = "AdsTestPanel"
    s.add(p, [{"type": "Canvas", "fields": {"referenceResolution": [1280, 720], "sortingOrder": 50}},
              {"type": "RectTransform"}, image([0.05, 0.06, 0.1, 0.94])], active=False, layer="UI")
    s.add(p + "/Title", [centred(640, 660, 800, 60), text("Ads test panel", 40, WHITE)], layer="UI")
    panel = lambda method, arg=None: s.call(p, method, arg, "DOAdsTest")
    rows = [
        [("ShowTopBanner", "Top Banner", panel("ToggleBanner", 1)), ("ShowSmartBanner", "Smart Banner", panel("ToggleBanner", 2)),
         ("DisableBanner", "No Banner", panel("ToggleBanner", 0))],
        [("AppOpenButton", "App Open", panel("ToggleAppOpenID")), ("BannerButton", "Banner ID", panel("ToggleBannerID")),
         ("InterstitialButton", "Interstitial ID", panel("ToggleInterstitialID")),
         ("RewardedButton", "Rewarded ID", panel("ToggleRewardedID")), ("NativeButton", "Native ID", panel("ToggleNativeBannerID"))],
        [("LoggerButton", "Ad Log", panel("ToggleAdmobLogger")), ("NativePanelButton", "Native Panel", panel("ToggleNativeAdsController")),
         ("InhouseButton", "Show In-house", panel("ShowInhouse")), ("RateButton", "Rate Us", panel("RateUs")),
         ("CloseButton", "Close", s.call(p, "SetActive", False))],
    ]
    for r, row in enumerate(rows):
        for i, (name, label, call) in enumerate(row):
            x = 640 + (i - (len(row) - 1) / 2) * 230
            button(s, p + "/" + name, label, centred(x, 540 - r * 110, 210, 70), [call], GREY, size=22)
    s.add(p + "/NativePanel", [centred(640, 150, 600, 90), image([1, 1, 1, 0.9], "menus/ui/panel.png"),
                               {"type": "NativeAdsController"}], active=False, layer="UI")
    s.add(p + "/NativePanel/Text", [rect([0, 0], [1, 1]), text("A panel with the native ad", 24, DARK)], layer="UI")
    s.comp(p, "DOAdsTest", NativeAdsController=s.ref(p + "/NativePanel"),
           **{name: s.ref(p + "/" + name) for name in ("AppOpenButton", "BannerButton", "InterstitialButton",
                                                     "RewardedButton", "NativeButton", "ShowTopBanner",
                                                     "ShowSmartBanner", "DisableBanner")})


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
    button(s, "Canvas/SettingsButton", "Settings", centred(140, 670, 220, 60),
           [s.call("Menu", "Open", component="SettingsMenu")], GREY, size=26)
    s.add("Menu", [{"type": "UiAll", "fields": {"coinstext": s.ref("Canvas/CoinsPanel/CoinsText"),
                                                "pirvacyPolicyLink": PRIVACY_POLICY}},
                   {"type": "SettingsMenu"}])
    # The rate prompt (from the second visit on) and the no-internet box.
    s.add("PopupView", [{"type": "PopupView"}])
    button(s, "Canvas/AdsTestButton", "Ads Test", centred(110, 40, 180, 50), [s.call("AdsTestPanel", "SetActive", True)],
           GREY, active=False, size=20)
    s.add("DebugTools", [{"type": "DebugBuildOnly", "fields": {"target": s.ref("Canvas/AdsTestButton")}}])
    ads_test_panel(s)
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
    s.add("LevelSelection", [{"type": "LevelSelection", "fields": {
        "levelButttons": buttons, "coinstext": s.ref("Canvas/CoinsPanel/CoinsText")}}])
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
    # The shop swaps the texture of this material, which stands in for the model's outfit.
    mat = {"asset": "menus/materials/driver_%s.material.json" % lower}
    s.add(root, active=active, position=[0, 0, 0], rotation=[0, 180, 0])
    s.add(root + "/Body", look.person("driver_" + lower, "shop_driver", mat, "Outfit"))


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
    s.add("Rickshaw", rotation=[0, 145, 0])
    s.add("Rickshaw/Body", [look.body_renderer()])
    for name, position in look.wheel_positions().items():
        s.add("Rickshaw/" + name, [look.wheel_renderer(name)], position=position)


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
    splash(root)
    main_menu(root)
    level_selection(root)
    character_selection(root)
    rikshaw_selection(root)


if __name__ == "__main__":
    generate()
