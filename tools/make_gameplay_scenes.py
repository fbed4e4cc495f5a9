#!/usr/bin/env python3
"""Writes assets/scenes/Gameplay.json (HUD, managers, the test level) and
assets/scenes/City.json (the environment it loads). Run it after changing
the layout here; the JSON files are what the game and the tests load.

Layout is on a 1280x720 canvas: gauges along the top, driving buttons along
the bottom, the phone on the right, panels centred."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import rickshaw_model as look  # noqa: E402
from scene_writer import Scene, comp, material  # noqa: E402


def rect(anchor=(0.5, 0.5), pos=(0, 0), size=(100, 40), pivot=None, stretch=None):
    if stretch:
        f = {"anchorMin": list(stretch[0]), "anchorMax": list(stretch[1])}
    else:
        f = {"anchorMin": list(anchor), "anchorMax": list(anchor), "anchoredPosition": list(pos),
             "sizeDelta": list(size)}
    if pivot:
        f["pivot"] = list(pivot)
    return comp("RectTransform", **f)


def image(color):
    return comp("Image", color=list(color))


def text(t, size=24, color=(0.1, 0.1, 0.1, 1)):
    return comp("Text", text=t, fontSize=size, color=list(color))


PANEL = (0.97, 0.95, 0.9, 0.97)
DIM = (0, 0, 0, 0.6)
BTN = (0.98, 0.78, 0.18, 1)
WHITE = (1, 1, 1, 1)


def make_gameplay():
    s = Scene("Gameplay")
    ui = "UI"

    def label(name, parent, t, anchor=(0.5, 0.5), pos=(0, 0), size=(300, 40), fsize=24, color=(0.1, 0.1, 0.1, 1),
              active=True):
        return s.obj(name, parent, active=active, layer=ui, components=[rect(anchor, pos, size), text(t, fsize, color)])

    def button(name, parent, caption, clicks, anchor=(0.5, 0.5), pos=(0, 0), size=(180, 56), active=True,
               color=BTN, icon=None):
        if icon:
            # A drawn icon (assets/ui/icons, docs/ART.md) in place of the caption, shown untinted.
            face = comp("Image", sprite={"asset": "ui/icons/%s.png" % icon}, color=[1, 1, 1, 1])
        else:
            face = image(color)
        b = s.obj(name, parent, active=active, layer=ui,
                  components=[rect(anchor, pos, size), face, comp("Button", onClick=clicks)])
        if not icon:
            label("Label", b, caption, size=size, fsize=22)
        return b

    def panel(name, parent, title, size=(560, 380), active=False, color=PANEL):
        p = s.obj(name, parent, active=active, layer=ui, components=[rect(size=size), image(color)])
        label("Title", p, title, anchor=(0.5, 1), pos=(0, -40), size=(size[0] - 40, 50), fsize=34)
        return p

    # ---------------------------------------------------------------- managers and the rickshaw
    s.obj("GameManager", components=[comp("GameManager")])
    s.obj("EnvironmentSceneLoadManager", components=[comp("EnvironmentSceneLoadManager", SceneName="City")])
    # A low sun and a soft fill from the other side, so no face of the rickshaw goes black.
    s.obj("Environment", active=False, rotation=[50, -30, 0], components=[comp("Light", intensity=1.0)])
    s.obj("FillLight", "Environment", rotation=[25, 150, 0], components=[comp("Light", intensity=0.45)])
    s.obj("ActivityManager", components=[comp("ActivityManager")])
    s.obj("Timer", components=[comp("Timer")])
    s.obj("PassengersManager", components=[comp("PassengersManager")])
    s.obj("ClientDetailsManager", components=[comp("ClientDetailsManager")])
    s.obj("MobileController", components=[comp("MobileController")])
    # The on-foot player rig; this level is driven, so it stays switched off (the
    # player selection switches it on for on-foot scenes).
    s.obj("Player", active=False, position=[3, 0, -4], components=[comp("Animator"), comp("ControllerInputManager")])
    s.obj("Rikshaw", tag="Player", layer="Vehicle", position=[0, 0.3, 0], components=[
        comp("Rigidbody", mass=400, centerOfMass=[0, 0.35, 0.1], angularDrag=0.5),
        comp("BoxCollider", center=[0, 0.95, 0], size=[1.3, 0.9, 2.4]),
        comp("VehicleController", hornClip={"asset": "sounds/horn.wav"}),
        comp("AudioSource", playOnAwake=False),
        comp("CrashDetection", detectCollisionCheck=True, Crashsound={"asset": "sounds/crash.wav"})])
    # The same rickshaw the shop shows; the vehicle kit turns its wheel objects.
    s.obj("Body", "Rikshaw", components=[look.body_renderer()])
    wheels = {}
    for name, position in look.wheel_positions().items():
        wheels[name] = s.obj(name, "Rikshaw", position=position, components=[look.wheel_renderer(name)])
    s.set_fields("Rikshaw", "VehicleController", frontWheelModel=s.ref(wheels["FrontWheel"]),
                 rearLeftWheelModel=s.ref(wheels["RearLeftWheel"]), rearRightWheelModel=s.ref(wheels["RearRightWheel"]))
    # The driver at the handlebar.
    s.obj("Driver", "Rikshaw", position=look.node_position(look.RICKSHAW, "DriverSeat"),
          components=look.person("driver_female", "rickshaw_driver", {"asset": "menus/materials/driver_female.material.json"},
                                 "Outfit"))
    s.obj("RCCCamera", tag="MainCamera", position=[0, 2.8, -6], components=[
        comp("Camera", fieldOfView=60), comp("AudioListener"), comp("ChaseCamera", target=s.ref("Rikshaw"))])
    s.obj("MainCamera", active=False, position=[0, 10, -12], rotation=[35, 0, 0], components=[comp("Camera")])
    s.set_fields("GameManager", "GameManager", Player=s.ref("Player"), Rikshaw=s.ref("Rikshaw"),
                 rcccamera=s.ref("RCCCamera"), maincamera=s.ref("MainCamera"))
    # The ribbon leads from the rickshaw to whichever ride marker was enabled last.
    s.obj("PathManager", components=[comp("PathManager", m_PlayerNode=s.ref("Rikshaw"), pathOffset=0.3, pathWidth=2,
                                          pathMaterial=material((0.1, 0.6, 1, 0.8)), textreMode="Tile")])

    # ---------------------------------------------------------------- HUD
    hud = s.obj("HUD", layer=ui, components=[comp("Canvas", referenceResolution=[1280, 720]), comp("RectTransform")])

    top = s.obj("Top", hud, layer=ui, components=[rect(stretch=((0, 0.86), (1, 1)))])
    fuel = s.obj("FuelGauge", top, active=False, layer=ui,
                 components=[rect((0, 0.5), (210, 0), (260, 30)), image((0.2, 0.2, 0.2, 0.8)),
                             comp("Slider", minValue=0, maxValue=1, value=1, interactable=False)])
    label("Caption", fuel, "FUEL", anchor=(0, 0.5), pos=(-30, 0), size=(60, 30), fsize=18, color=WHITE)
    low = label("LowFuelText", top, "Low Fuel!", anchor=(0, 0.5), pos=(210, -40), size=(260, 30), fsize=20,
                color=(0.9, 0.1, 0.1, 1), active=False)
    coins = s.obj("Coins", top, active=False, layer=ui,
                  components=[rect((0, 0.5), (420, 0), (160, 44)), image((0.1, 0.1, 0.1, 0.6))])
    coins_text = label("CoinsText", coins, "0", size=(150, 40), fsize=26, color=(1, 0.85, 0.2, 1))
    crash = s.obj("CrashMeter", top, active=False, layer=ui,
                  components=[rect((0.5, 0.5), (-60, 0), (220, 26)), image((0.2, 0.2, 0.2, 0.8)),
                              comp("Slider", minValue=0, maxValue=100, value=0, interactable=False)])
    label("Caption", crash, "DAMAGE", anchor=(0, 0.5), pos=(-50, 0), size=(90, 26), fsize=16, color=WHITE)
    # The percentage sits on the meter, so both stay hidden until the first counted crash.
    crash_text = label("CrashPercent", crash, "0%", anchor=(1, 0.5), pos=(50, 0), size=(80, 30), fsize=22,
                       color=WHITE)
    timer = s.obj("TimerObj", top, active=False, layer=ui,
                  components=[rect((0.5, 0.5), (260, 0), (140, 50)), image((0.1, 0.1, 0.1, 0.7))])
    time_text = label("Timetext", timer, "00:00", size=(130, 46), fsize=32, color=WHITE)
    pause = button("PauseButton", top, "II", [], anchor=(1, 0.5), pos=(-50, 0), size=(72, 72), icon="pause")
    skipb = button("SkipButton", top, "Skip", [], anchor=(1, 0.5), pos=(-150, 0), size=(110, 56))

    dial = s.obj("Speedometer", hud, layer=ui,
                 components=[rect((1, 0), (-120, 150), (180, 180)), image((0.1, 0.1, 0.1, 0.7))])
    needle = s.obj("KMH_Needle", dial, layer=ui, rotation=[0, 0, 90],
                   components=[rect(size=(8, 80), pivot=(0.5, 0)), image((0.9, 0.2, 0.1, 1))])

    hint = s.obj("Hintpanel", hud, active=False, layer=ui,
                 components=[rect((0.5, 1), (0, -150), (700, 60)), image((0.1, 0.1, 0.1, 0.75))])
    hint_text = label("Hinttext", hud, "", anchor=(0.5, 1), pos=(0, -150), size=(680, 56), fsize=26, color=WHITE)
    hint_btn = button("HintButton", hud, "?", [], anchor=(0, 1), pos=(50, -150), size=(56, 56))

    # Controls block: the real buttons and the tutorial set share the group the HUD fades.
    controls = s.obj("Controls", hud, layer=ui, components=[rect(stretch=((0, 0), (1, 0.3))), comp("CanvasGroup")])
    real = s.obj("RealControls", controls, layer=ui, components=[rect(stretch=((0, 0), (1, 1)))])
    button("Gas", real, "Gas", [], anchor=(1, 0), pos=(-300, 95), size=(110, 110), icon="accelerator")
    button("Reverse", real, "Reverse", [], anchor=(1, 0), pos=(-560, 80), size=(150, 56))
    button("Brake", real, "Brake", [], anchor=(1, 0), pos=(-420, 95), size=(110, 110), icon="brake")
    button("Left", real, "<", [], anchor=(0, 0), pos=(110, 90), size=(110, 110), icon="steer_left")
    button("Right", real, ">", [], anchor=(0, 0), pos=(250, 90), size=(110, 110), icon="steer_right")
    button("Horn", real, "Horn", [], anchor=(0, 0), pos=(400, 90), size=(90, 90), icon="horn")
    dummy = s.obj("DummyControls", controls, active=False, layer=ui, components=[rect(stretch=((0, 0), (1, 1)))])
    gas_d = button("Gas", dummy, "Gas", [], anchor=(1, 0), pos=(-300, 95), size=(110, 110), icon="accelerator")
    rev_d = button("Reverse", dummy, "Reverse", [], anchor=(1, 0), pos=(-560, 80), size=(150, 56), active=False)
    hb_d = button("HandBrake", dummy, "Brake", [], anchor=(1, 0), pos=(-420, 95), size=(110, 110), active=False,
                  icon="brake")
    left_d = button("Left", dummy, "<", [], anchor=(0, 0), pos=(110, 90), size=(110, 110), icon="steer_left")
    li_d = button("LeftIndicator", dummy, "<=", [], anchor=(0, 0), pos=(110, 180), size=(100, 50), active=False)
    right_d = button("Right", dummy, ">", [], anchor=(0, 0), pos=(250, 90), size=(110, 110), icon="steer_right")
    ri_d = button("RightIndicator", dummy, "=>", [], anchor=(0, 0), pos=(250, 180), size=(100, 50), active=False)
    horn_d = button("Horn", dummy, "Horn", [], anchor=(0, 0), pos=(400, 90), size=(90, 90), active=False, icon="horn")
    dummy_needle = s.obj("DummyNeedle", dummy, layer=ui, rotation=[0, 0, 90],
                         components=[rect((1, 0), (-120, 150), (8, 80), pivot=(0.5, 0)), image((0.9, 0.2, 0.1, 1))])

    markers = s.obj("HUDIndicators", hud, layer=ui, components=[rect(stretch=((0, 0), (1, 1))), comp("CanvasGroup")])
    action = button("ActionButton", hud, "Action", [], anchor=(1, 0), pos=(-330, 260), size=(200, 64))

    # Phone: the button, the screen with the offer and the ride app, and its two hints.
    phone_btn = button("PhoneButton", hud, "Phone", [], anchor=(1, 0.5), pos=(-70, 60), size=(110, 110),
                       active=False, icon="phone")
    phone = s.obj("Phone", hud, active=False, layer=ui,
                  components=[rect((1, 0.5), (-220, 0), (360, 600)), image((0.12, 0.12, 0.16, 1))])
    app = s.obj("AppMain", phone, layer=ui, components=[rect(stretch=((0.05, 0.05), (0.95, 0.95))), image(WHITE)])
    offer = s.obj("RidePopUp", app, layer=ui, components=[rect(stretch=((0, 0), (1, 1)))])
    label("Offer", offer, "New ride request", anchor=(0.5, 1), pos=(0, -60), size=(300, 50), fsize=28)
    mob_app = s.obj("MobApp", app, active=False, layer=ui, components=[rect(stretch=((0, 0), (1, 1)))])
    label("Route", mob_app, "Ride accepted: open the map", anchor=(0.5, 1), pos=(0, -60), size=(300, 50), fsize=22)
    phone_hint = s.obj("PhoneHint", hud, active=False, layer=ui,
                       components=[rect((0.5, 0.5), (-200, 0), (420, 160)), image((1, 1, 0.85, 0.95))])
    label("Text", phone_hint, "Accept a ride, then press Map to start it", size=(400, 100), fsize=22)
    first_hint = s.obj("PhoneFirstHint", hud, active=False, layer=ui,
                       components=[rect((1, 0.5), (-250, 150), (300, 90)), image((1, 1, 0.85, 0.95))])
    label("Text", first_hint, "Tap the phone to take rides", size=(280, 80), fsize=22)
    uber = s.obj("UberHint", hud, active=False, layer=ui,
                 components=[rect((0.5, 0.5), (0, 120), (460, 90)), image((1, 1, 0.85, 0.95))])
    label("Text", uber, "Ride requests arrive on your phone", size=(440, 80), fsize=22)

    client = s.obj("ClientPanel", hud, active=False, layer=ui,
                   components=[rect((0, 0.5), (190, 60), (340, 220)), image(PANEL)])
    client_img = s.obj("ClientImg", client, layer=ui, components=[rect((0, 1), (60, -60), (90, 90)), image(WHITE)])
    client_name = label("ClientName", client, "", anchor=(0, 1), pos=(220, -40), size=(200, 40), fsize=26)
    client_detail = label("ClientDetail", client, "", anchor=(0.5, 0.5), pos=(0, -20), size=(320, 40), fsize=20)
    time_pen = label("TimePenality", client, "", anchor=(0.5, 0), pos=(0, 50), size=(320, 30), fsize=18)
    crash_pen = label("Crashpenality", client, "", anchor=(0.5, 0), pos=(0, 20), size=(320, 30), fsize=18)

    # Fuel offer at a pump, and the not-enough-coins panel.
    fuel_panel = panel("FuelPanel", hud, "Fill the tank for 100 coins?", size=(560, 300))
    not_enough = panel("NotEnoughAmount", hud, "Not enough coins", size=(560, 300))

    # End panels, pause, skip alert, loading.
    complete = panel("MissionCompletePanel", hud, "Mission Complete")
    label("RewardCaption", complete, "Reward", pos=(-80, 60), size=(160, 40), fsize=28)
    reward = label("MissionRewardTxt", complete, "0", pos=(80, 60), size=(160, 40), fsize=34,
                   color=(0.8, 0.55, 0, 1))
    failed = panel("MissionFailedPanel", hud, "Mission Failed")
    failed_text = label("MissionFailedText", failed, "", pos=(0, 50), size=(500, 80), fsize=26,
                        color=(0.75, 0.1, 0.1, 1))
    pause_panel = panel("PausePanel", hud, "Paused", size=(460, 380))
    skip_bg = s.obj("SkipAlertBG", hud, active=False, layer=ui, components=[rect(stretch=((0, 0), (1, 1))), image(DIM)])
    skip_box = s.obj("SkipAlert", skip_bg, layer=ui, components=[rect(size=(520, 300)), image(PANEL)])
    label("Question", skip_box, "Watch a video to skip this level?", pos=(0, 60), size=(480, 60), fsize=26)
    loading = s.obj("Loading", hud, active=False, layer=ui,
                    components=[rect(stretch=((0, 0), (1, 1))), image((0.98, 0.78, 0.18, 1))])
    label("Text", loading, "Loading...", size=(400, 60), fsize=40)

    jingles = s.obj("Jingles", hud, components=[comp("AudioSource", playOnAwake=False)])
    warning = s.obj("LowFuelSound", hud, components=[comp("AudioSource", playOnAwake=False)])

    # ---------------------------------------------------------------- the HUD's behaviours
    s.comp(hud, "UIManager", ActionButton=s.ref(action), ControlsGroup=s.ref(controls),
           HUDIndicatorGroup=s.ref(markers), KMH_Needle=s.ref(needle), MissionRewardTxt=s.ref(reward),
           MissionFailedText=s.ref(failed_text), MissionCompletePanel=s.ref(complete),
           MissionFailedPanel=s.ref(failed), PausePanel=s.ref(pause_panel), lvlSkipAlertPanelBG=s.ref(skip_bg),
           lvlSkipAlertPanel=s.ref(skip_box), Loading=s.ref(loading), hinttext=s.ref(hint_text),
           Hintpanel=s.ref(hint), HintButton=s.ref(hint_btn), TimerObj=s.ref(timer), Timetext=s.ref(time_text),
           Audios=s.ref(jingles), levelcpmletesound={"asset": "sounds/level_complete.wav"},
           Levelfailsound={"asset": "sounds/level_failed.wav"})
    s.comp(hud, "TutorialManager", Contrlos=s.ref(real), AllControls=s.ref(controls))
    s.comp(hud, "DummyControls", dummyControls=s.ref(dummy), Gasbtn=s.ref(gas_d), ReverseBtn=s.ref(rev_d),
           HandBrakeBtn=s.ref(hb_d), LeftBtn=s.ref(left_d), LeftIndicator=s.ref(li_d), RightBtn=s.ref(right_d),
           Rightindicator=s.ref(ri_d), HornBtn=s.ref(horn_d), KMH_Needle=s.ref(dummy_needle))
    s.comp(hud, "mobileManager", mobButton=s.ref(phone_btn), mobilePanel=s.ref(phone), ridePopUp=s.ref(offer),
           MobApp=s.ref(mob_app), AppmainObj=s.ref(app), tutorialPanels=[s.ref(first_hint), s.ref(phone_hint)])
    s.set_fields("ClientDetailsManager", "ClientDetailsManager", ClientDetailpanel=s.ref(client),
                 ClientDetailTxt=s.ref(client_detail), ClientName=s.ref(client_name), ClientImg=s.ref(client_img),
                 TimePenality=s.ref(time_pen), Crashpenality=s.ref(crash_pen))
    s.set_fields("Rikshaw", "CrashDetection", CrashSlider=s.ref(crash), CrashPercenttext=s.ref(crash_text),
                 Anim=s.ref("Player"), Audio=s.ref("Rikshaw"))
    s.set_fields("EnvironmentSceneLoadManager", "EnvironmentSceneLoadManager", Loading=s.ref(loading),
                 Environment=s.ref("Environment"))

    UI_ = "UIManager"
    s.set_fields(pause, "Button", onClick=[s.call(hud, "Pause", component=UI_)])
    s.set_fields(skipb, "Button", onClick=[s.call(hud, "OpenSkipAlertPanel", True, UI_)])
    s.set_fields(hint_btn, "Button", onClick=[s.call(hud, "showhint", component=UI_)])
    s.set_fields(phone_btn, "Button", onClick=[s.call(hud, "MobButtonClick", component="mobileManager")])
    button("Accept", offer, "Accept", [s.call(hud, "acceptRide", component="mobileManager")], anchor=(0.5, 0),
           pos=(0, 160))
    button("Cancel", offer, "Cancel", [s.call(hud, "cancelRide", component="mobileManager")], anchor=(0.5, 0),
           pos=(0, 80), color=(0.85, 0.85, 0.85, 1))
    # The map starts the ride; driving input comes back with it after the tutorial took it away.
    button("Map", mob_app, "Map", [s.call(hud, "mapButton", component="mobileManager"),
                                   s.call("GameManager", "TukTukcontrols", True, "GameManager")],
           anchor=(0.5, 0), pos=(0, 160))
    button("Cancel", mob_app, "Cancel", [s.call(hud, "cancelRide", component="mobileManager")], anchor=(0.5, 0),
           pos=(0, 80), color=(0.85, 0.85, 0.85, 1))
    button("Ok", phone_hint, "OK", [s.call(hud, "TutorialPref", component="mobileManager"),
                                    s.call(phone_hint, "SetActive", False)], anchor=(0.5, 0), pos=(0, 30),
           size=(120, 44))
    button("Ok", first_hint, "OK", [s.call(first_hint, "SetActive", False)], anchor=(1, 0.5), pos=(-40, 0),
           size=(60, 40))
    button("Ok", uber, "OK", [s.call(uber, "SetActive", False)], anchor=(1, 0.5), pos=(-40, 0), size=(60, 40))
    # On the short path the ride-app hint is what brings the phone out.
    s.comp(uber, "EventTriggers", OnEnableEvent=[s.call(phone_btn, "SetActive", True)])

    fm = "FuelManager"
    # The phone's app comes back with the panel gone (the pump may close under the rickshaw).
    button("Buy", fuel_panel, "Buy", [s.call(hud, "Fuelpricecheck", component=fm),
                                      s.call(hud, "Mobileuitrue", component="mobileManager")], pos=(-110, -60))
    button("Close", fuel_panel, "Close", [s.call(fuel_panel, "SetActive", False),
                                          s.call(hud, "Mobileuitrue", component="mobileManager")], pos=(110, -60),
           color=(0.85, 0.85, 0.85, 1))
    button("WatchVideo", not_enough, "Video +100", [s.call(hud, "_30Coins", 100, fm),
                                                    s.call(not_enough, "SetActive", False)], pos=(-110, -60))
    button("Close", not_enough, "Close", [s.call(not_enough, "SetActive", False)], pos=(110, -60),
           color=(0.85, 0.85, 0.85, 1))

    button("Next", complete, "Next", [s.call(hud, "Next", component=UI_)], anchor=(0.5, 0), pos=(170, 60))
    button("Restart", complete, "Restart", [s.call(hud, "Restart", component=UI_)], anchor=(0.5, 0), pos=(0, 60))
    button("Home", complete, "Home", [s.call(hud, "Home", component=UI_)], anchor=(0.5, 0), pos=(-170, 60))
    button("WatchVideo", complete, "Video x2", [s.call(hud, "WatchVideo", 100, UI_)], anchor=(0.5, 0),
           pos=(-90, 130), size=(160, 50))
    button("RateUs", complete, "Rate us", [s.call(hud, "Rateus", component=UI_)], anchor=(0.5, 0), pos=(90, 130),
           size=(160, 50))
    button("Restart", failed, "Restart", [s.call(hud, "Restart", component=UI_)], anchor=(0.5, 0), pos=(100, 60))
    button("Home", failed, "Home", [s.call(hud, "Home", component=UI_)], anchor=(0.5, 0), pos=(-100, 60))
    button("Resume", pause_panel, "Resume", [s.call(hud, "Resume", component=UI_)], pos=(0, 40))
    button("Restart", pause_panel, "Restart", [s.call(hud, "Restart", component=UI_)], pos=(0, -30))
    button("Home", pause_panel, "Home", [s.call(hud, "Home", component=UI_)], pos=(0, -100))
    # Close the alert first: skipping freezes the game again through the complete panel.
    button("Yes", skip_box, "Skip", [s.call(hud, "OpenSkipAlertPanel", False, UI_), s.call(hud, "skip", component=UI_)],
           pos=(-110, -70))
    button("No", skip_box, "No", [s.call(hud, "OpenSkipAlertPanel", False, UI_)], pos=(110, -70),
           color=(0.85, 0.85, 0.85, 1))

    # ---------------------------------------------------------------- the test level
    levels = s.obj("Levels")
    lvl = s.obj("Level1", levels)
    start = s.obj("StartPoint", lvl, position=[0, 0.3, 0])
    th = s.obj("Tutorial", lvl, components=[comp("TutorialHandler")])
    trig = s.obj("TutorialTriggers", lvl, active=False)
    steps = [("Reverse", 20), ("Brake", 35), ("left", 50), ("Right", 65), ("horn", 80)]

    def volume(name, parent, pos, size=(8, 4, 4), enter=(), exit_=(), active=True, extra=()):
        return s.obj(name, parent, active=active, layer="Trigger", position=pos, components=[
            comp("BoxCollider", isTrigger=True, size=list(size)),
            comp("TriggerEvents", OnTriggerEnterEvent=list(enter), OnTriggerExitEvent=list(exit_))] + list(extra))

    for i, (step, z) in enumerate(steps):
        p = trig + "/Step" + str(i + 1)
        volume("Step" + str(i + 1), trig, [0, 1, z],
               enter=[s.call(th, step, component="TutorialHandler"), s.call(p, "SetActive", False)])
    end = trig + "/End"
    volume("End", trig, [0, 1, 95],
           enter=[s.call(th, "TutorialPref", component="TutorialHandler"),
                  s.call(hud, "AfterTutorialtriggerOncontrols", component="DummyControls"),
                  s.call(hud, "Hinttext", "Wait for a ride request on your phone", UI_),
                  s.call(phone_btn, "SetActive", True),
                  s.call(end, "SetActive", False)])
    s.set_fields(th, "TutorialHandler", TutorialTriggers=s.ref(trig), fuelslider=s.ref(fuel),
                 st_ubertutorial=s.ref(uber))

    rides = s.obj("Rides", lvl, components=[comp("RideTask")])
    ride1 = s.obj("Ride1", rides, active=False, components=[
        comp("RideData", Detailstring="To the market, please", Namestring="Asha",
             timepenalitystring="No time limit", CrashpenaltyString="-10 coins per crash",
             ClientImgsprite={"asset": "ui/portrait_asha.png"}),
        comp("EventTriggers")])
    drop1_path = ride1 + "/Dropoff"
    pick1 = volume("Pickup", ride1, [-20, 1, 40], extra=[comp("Indexset", index=0), comp("PathTarget")],
                   enter=[s.call("PassengersManager", "Indexseter", s.ref(ride1 + "/Pickup"),
                                 "PassengersManager"),
                          s.call(hud, "Hinttext", "Asha is in: drive to the market", UI_),
                          s.call(drop1_path, "SetActive", True),
                          s.call(ride1 + "/Pickup", "SetActive", False)])
    drop1 = volume("Dropoff", ride1, [-40, 1, 80], active=False, extra=[comp("Indexset", index=0), comp("PathTarget")],
                   enter=[s.call(drop1_path, "AssignEvents", component="ButtonEventsAssign")])
    s.comp(drop1, "ButtonEventsAssign", OnButtonClick=[
        s.call("MobileController", "addRating", component="MobileController"),
        s.call(client, "SetActive", False),
        s.call(hud, "Hinttext", "Asha paid. Check your phone for the next ride", UI_),
        s.call(phone_btn, "SetActive", True),
        s.call(drop1, "SetActive", False)])
    s.set_fields(ride1, "EventTriggers", OnEnableEvent=[
        s.call(client, "SetActive", True), s.call(hud, "Hinttext", "Pick up Asha at the bus stop", UI_)])

    ride2 = s.obj("Ride2", rides, active=False, components=[
        comp("RideData", Detailstring="Airport, and fast!", Namestring="Ravi",
             timepenalitystring="60 seconds", CrashpenaltyString="-10 coins per crash",
             ClientImgsprite={"asset": "ui/portrait_ravi.png"}),
        comp("EventTriggers")])
    drop2 = volume("Dropoff", ride2, [40, 1, 100], extra=[comp("Indexset", index=1), comp("PathTarget")],
                   enter=[s.call("Timer", "Timestop", component="Timer"),
                          s.call(client, "SetActive", False),
                          s.call(lvl, "ActivityComplete", 2.0, "Activity")])
    s.set_fields(ride2, "EventTriggers", OnEnableEvent=[
        s.call(client, "SetActive", True), s.call("Timer", "TimeStart", 60.0, "Timer"),
        s.call(hud, "Hinttext", "Get Ravi to the airport in a minute", UI_)])
    s.set_fields(rides, "RideTask", task=[s.ref(ride1), s.ref(ride2)], ClientDetailpanel=s.ref(client),
                 ClientDetailTxt=s.ref(client_detail), ClientName=s.ref(client_name), ClientImg=s.ref(client_img),
                 TimePenality=s.ref(time_pen), Crashpenality=s.ref(crash_pen))

    pump = s.obj("FuelPump", lvl, position=[25, 0, 20],
                 components=[comp("MeshRenderer", mesh="Box", material=material((0.8, 0.1, 0.1, 1)))])
    pump_trigger = volume("PumpTrigger", pump, [0, 1, -4], size=(6, 4, 4), extra=[comp("IndexSetfuelPump")],
                          enter=[s.call(fuel_panel, "SetActive", True),
                                 s.call(hud, "CheckOnpump", False, "mobileManager")],
                          exit_=[s.call(hud, "Mobileuitrue", component="mobileManager"),
                                 s.call(fuel_panel, "SetActive", False)])
    pump_boy = s.obj("PumpBoy", pump, position=[2, 0.9, -2], scale=[0.5, 1.8, 0.5],
                     components=[comp("MeshRenderer", mesh="Capsule", material=material((0.2, 0.3, 0.8, 1)))])
    cutscene = s.obj("RefuelCutscene", lvl, components=[comp("TimelineController", standInDuration=3.0, OnPlayed=[
        s.call(hud, "FueltankFull", component=fm), s.call(hud, "pumpBoytrue", component=fm)])])
    s.obj("ParkedCar", lvl, tag="Car", layer="Traffic", position=[-6, 0.8, 30], components=[
        comp("BoxCollider", size=[1.8, 1.6, 4]),
        comp("MeshRenderer", mesh="Box", material=material((0.2, 0.4, 0.9, 1)))])

    s.comp(hud, "FuelManager", NotEnoughAmount=s.ref(not_enough), Fuelfillingpanel=s.ref(fuel_panel),
           Fuelslider=s.ref(fuel), Lowfueltext=s.ref(low), Audio=s.ref(warning),
           lowfuelsound={"asset": "sounds/low_fuel.wav"}, FuelFillTimeline=s.ref(cutscene), coins=s.ref(coins),
           Coinstext=s.ref(coins_text), FuelTriggers=[s.ref(pump_trigger)], Pumpboy=[s.ref(pump_boy)])

    s.comp(lvl, "Activity", PlayerInitPosition=s.ref(start), Cash=100, OnInitDelayTimer=1.0,
           Rides=s.ref(rides), OnInit=[s.call(th, "OnDummyControls", component="TutorialHandler")])
    # One test level stands in for all five until the story levels exist.
    s.set_fields("ActivityManager", "ActivityManager",
                 Activity=[{"LevelIndex": i, "m_Activity": s.ref(lvl)} for i in range(5)])
    return s


# Building models by footprint (x across the front, z front to back) and height, from docs/ART.md.
BUILDINGS = [("building_shop_a", 8, 10, 6.4), ("building_shop_b", 10, 10, 9.6), ("building_shop_c", 12, 10, 9.6),
             ("building_shop_d", 8, 10, 12.8), ("building_apartment_a", 12, 12, 16), ("building_apartment_b", 14, 12, 22.4),
             ("building_house_b", 9, 9, 6.4)]


def building_model(w, h, d, turn):
    """The model that fits a w x h x d block best, and its scale (front turned by `turn` degrees)."""
    import math
    across, deep = (d, w) if turn in (90, -90) else (w, d)

    def cost(b):
        _, mx, mz, mh = b
        return 2 * abs(math.log(h / mh)) + abs(math.log(across / mx)) + abs(math.log(deep / mz))
    name, mx, mz, mh = min(BUILDINGS, key=cost)
    return name, [round(across / mx, 3), round(h / mh, 3), round(deep / mz, 3)]


def facing_road(x, z):
    """Degrees about Y that turn a model's front (+Z) toward the nearer road (x = 0 or z = 80)."""
    if abs(x) <= abs(z - 80) or abs(x) > 60:
        return 90 if x < 0 else -90
    return 180 if z > 80 else 0


def model(name, **fields):
    return comp("MeshRenderer", model={"asset": "models/%s.glb" % name}, **fields)


def make_city():
    s = Scene("City")
    grey = (0.35, 0.35, 0.38, 1)
    # The collider scales with the object, so the ground you see is the ground you drive on.
    s.obj("Ground", layer="Ground", position=[0, -0.5, 50], scale=[200, 1, 200], components=[
        comp("BoxCollider"), comp("MeshRenderer", mesh="Box", material=material((0.3, 0.55, 0.25, 1)))])
    # The roads' plain strips stay for what reads them; the road pieces on top are what one sees.
    hidden = {"type": "MeshRenderer", "enabled": False, "fields": {"mesh": "Box", "material": material(grey)}}
    s.obj("MainRoad", layer="Path", position=[0, 0.01, 60], scale=[10, 0.02, 160], components=[hidden])
    s.obj("CrossRoad", layer="Path", position=[0, 0.01, 80], scale=[120, 0.02, 10], components=[hidden])
    # Side-road pieces (7 m wide, 10 m long) widened to the 10 m roads, the junction between them.
    s.obj("Roads", layer="Path")
    k = 0
    for z in range(-20, 141, 10):
        piece, scale = ("road_side_junction", [1.4286, 1, 1.4286]) if z == 80 else ("road_side_straight", [1.4286, 1, 1])
        s.obj("Road%d" % k, "Roads", layer="Path", position=[0, 0.02, z], scale=scale,
              components=[model(piece, castShadows=False)])
        k += 1
    for x in range(-60, 61, 10):
        if x == 0:
            continue
        s.obj("Road%d" % k, "Roads", layer="Path", position=[x, 0.02, 80], rotation=[0, 90, 0], scale=[1.4286, 1, 1],
              components=[model("road_side_straight", castShadows=False)])
        k += 1
    for i, (x, z, w, h, d, c) in enumerate([
            (-14, 20, 10, 12, 14, (0.85, 0.6, 0.4, 1)), (14, 35, 8, 18, 10, (0.7, 0.7, 0.85, 1)),
            (-16, 55, 12, 9, 12, (0.9, 0.85, 0.6, 1)), (15, 60, 10, 24, 12, (0.6, 0.75, 0.7, 1)),
            (-30, 100, 14, 15, 14, (0.8, 0.5, 0.5, 1)), (30, 110, 12, 20, 12, (0.75, 0.75, 0.75, 1)),
            # More blocks along the roads, clear of the ride stops and the pump.
            (-14, -5, 10, 10, 12, (0.75, 0.55, 0.45, 1)), (14, -2, 9, 14, 10, (0.55, 0.6, 0.75, 1)),
            (-15, 125, 12, 18, 12, (0.85, 0.8, 0.55, 1)), (15, 130, 10, 12, 12, (0.65, 0.8, 0.65, 1)),
            (-50, 95, 12, 10, 10, (0.9, 0.7, 0.55, 1)), (55, 95, 10, 16, 10, (0.6, 0.6, 0.7, 1)),
            (-52, 65, 12, 14, 10, (0.8, 0.75, 0.7, 1)), (50, 65, 12, 11, 12, (0.7, 0.55, 0.6, 1)),
            (35, 45, 10, 20, 10, (0.6, 0.7, 0.8, 1)), (-35, 30, 10, 12, 12, (0.85, 0.65, 0.5, 1))]):
        # The block keeps its collider (and so the navigation bake); the model beside it fills the same box.
        s.obj("Building" + str(i + 1), position=[x, h / 2, z], scale=[w, h, d], components=[comp("BoxCollider")])
        turn = facing_road(x, z)
        name, scale = building_model(w, h, d, turn)
        s.obj("Building%dModel" % (i + 1), position=[x, 0, z], rotation=[0, turn, 0], scale=scale,
              components=[model(name)])
    # Street lights along both kerbs of the main road, their arms over it, and trees between.
    s.obj("Street")
    for n, z in enumerate(range(-10, 145, 22)):
        for side in (-1, 1):
            if 70 < z < 90:
                continue
            s.obj("Lamp%d%s" % (n, "W" if side < 0 else "E"), "Street", position=[side * 6.2, 0, z],
                  rotation=[0, -90 * side, 0], components=[model("street_light")])
    trees = ["tree_neem", "tree_gulmohar", "tree_palm"]
    for n, (x, z) in enumerate([(-7.5, 37), (7.5, 48), (-7.5, 68), (7.5, 12), (-7.5, 112), (7.5, 118), (-7.5, 4),
                                (7.5, 142)]):
        s.obj("Tree%d" % n, "Street", position=[x, 0, z], rotation=[0, 37 * n, 0], components=[model(trees[n % 3])])
    s.obj("Navigation", components=[comp("NavMeshSurface", walkableLayers=["Ground"], obstacleLayers=["Default"])])
    add_traffic(s)
    add_pedestrians(s)
    return s


def add_pedestrians(s):
    """People on the pavements, standing, talking and waving (they do not walk off: nothing steers them yet)."""
    s.obj("Pedestrians")
    people = ["pedestrian_man_a", "pedestrian_woman_a", "pedestrian_man_b", "pedestrian_woman_b"]
    states = ["Idle", "Talk", "Wave", "Idle"]
    spots = [(-7, 27, 90), (-7.4, 28.2, 120), (7, 42, -90), (7.2, 72, -100), (-7, 90, 80), (7.1, 102, -60),
             (-7.2, 118, 100), (7, 8, -80), (-7.3, 8.8, 70), (7.2, 124, -120), (-6.8, 60, 95), (6.9, 30, -90)]
    for n, (x, z, turn) in enumerate(spots):
        s.obj("Person%d" % n, "Pedestrians", position=[x, 0.15, z], rotation=[0, turn, 0],
              components=look.person(people[n % 4], "pedestrian_" + states[n % 4].lower()))


def add_traffic(s):
    """Lanes on the main road (x = 0) and the cross road (z = 80), keeping to
    the left, lights at their junction, U-turns at the road ends, and the
    starter that sets the traffic kit going around the rickshaw."""
    stop = 6.5
    far = {"N": 60, "S": 100, "E": 60, "W": 60}  # arm lengths from the junction (0, 80)
    dirs = {"N": (0, 1), "S": (0, -1), "E": (1, 0), "W": (-1, 0)}
    opposite = {"N": "S", "S": "N", "E": "W", "W": "E"}
    left = {"N": "W", "S": "E", "E": "N", "W": "S"}

    def P(h, t):
        """The left-hand lane heading h, t metres past the junction centre."""
        dx, dz = dirs[h]
        lx, lz = -dz, dx
        return [round(dx * t + lx * 2.5, 3), 0, round(80 + dz * t + lz * 2.5, 3)]

    s.obj("Traffic", components=[comp("TrafficStarter", NumberOfVehicles=6, MinDistanceToAdd=60,
                                      DistanceToRemove=120, YellowLightTime=3, GreenLightTime=10)])
    lights = {}
    for axis, phase, pos, turn in (("NS", 0, [6, 0, 86], 0), ("EW", 1, [-6, 0, 74], -90)):
        lamp_names = {"Red": "LampRed", "Yellow": "LampYellow", "Green": "LampGreen"}
        path = s.obj("Light" + axis, "Traffic", position=pos, rotation=[0, turn, 0],
                     components=[model("traffic_light", hiddenNodes=list(lamp_names.values()))])
        lamps = {}
        # Each lamp is its own object, shown while lit; the dark lens stays on the pole.
        for name, node in lamp_names.items():
            lamps[name] = s.obj(name, path, position=look.node_position("models/traffic_light.glb", node),
                                components=[model("traffic_light", node=node)])
        s.comp(path, "TrafficLight", phase=phase, redLamp=s.ref(lamps["Red"]), yellowLamp=s.ref(lamps["Yellow"]),
               greenLamp=s.ref(lamps["Green"]))
        lights[axis] = path
    ins, outs = {}, {}
    for d in dirs:
        h = opposite[d]  # traffic on arm d heads back to the junction this way
        ins[d] = s.obj("In" + d, "Traffic", components=[comp("TrafficLane", points=[P(h, -far[d]), P(h, -stop)],
                                                             light=s.ref(lights["NS" if d in "NS" else "EW"]))])
        outs[d] = s.obj("Out" + d, "Traffic", components=[comp("TrafficLane", points=[P(d, stop), P(d, far[d])])])
    for d in dirs:
        h = opposite[d]
        vias = []
        for out in (h, left[h]):  # straight on, or the turn that crosses no oncoming lane
            a, b = P(h, -stop), P(out, stop)
            if out == h:
                pts = [a, b]
            else:
                dx, dz = dirs[h]
                k = (b[0] - a[0]) * dx + (b[2] - a[2]) * dz
                corner = [a[0] + dx * k, 0, a[2] + dz * k]
                pts = [[round((1 - t) ** 2 * a[q] + 2 * (1 - t) * t * corner[q] + t * t * b[q], 3) for q in range(3)]
                       for t in [i / 6 for i in range(7)]]
            via = s.obj("Via" + d + out, "Traffic", components=[comp("TrafficLane", points=pts, spawn=False,
                                                                     next=[s.ref(outs[out])])])
            vias.append(s.ref(via))
        s.set_fields(ins[d], "TrafficLane", next=vias)
        # At the road's end a U-turn brings cars back toward the junction.
        o, i0 = P(d, far[d]), P(h, -far[d])
        dx, dz = dirs[d]
        mid = [round((o[0] + i0[0]) / 2 + dx * 4, 3), 0, round((o[2] + i0[2]) / 2 + dz * 4, 3)]
        turn = s.obj("UTurn" + d, "Traffic", components=[comp("TrafficLane", points=[o, mid, i0], spawn=False,
                                                              speedLimit=4, next=[s.ref(ins[d])])])
        s.set_fields(outs[d], "TrafficLane", next=[s.ref(turn)])
    templates = []
    # Car kinds of the pool, with their sizes (length, width, height) from docs/ART.md.
    for k, (kind, size) in enumerate([("car_hatchback", (3.7, 1.6, 1.5)), ("car_sedan", (4.4, 1.7, 1.45)),
                                      ("car_taxi", (4.2, 1.7, 1.6)), ("car_suv", (4.5, 1.85, 1.85))]):
        length, width, height = size
        car = s.obj("Car%d" % (k + 1), "Traffic", active=False, tag="Car", layer="Traffic", components=[
            comp("BoxCollider", center=[0, height / 2, 0], size=[width, height, length]), comp("TrafficCar")])
        s.obj("Body", car, components=[model(kind)])
        templates.append(s.ref(car))
    s.set_fields("Traffic", "TrafficStarter", VehiclePool=templates)


def generate(root=None):
    make_gameplay().write(root, "assets/scenes/Gameplay.json")
    make_city().write(root, "assets/scenes/City.json")


if __name__ == "__main__":
    generate()
