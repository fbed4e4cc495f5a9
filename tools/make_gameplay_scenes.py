#!/usr/bin/env python3
"""Writes assets/scenes/Gameplay.json (HUD, managers, the story kit and the
five levels of tools/make_levels.py). The City it loads is
tools/make_city.py's; the pumps stand at its fuel stations. Run it after
changing the layout here; the JSON files are what the game and the tests load.

Layout is on a 1280x720 canvas: gauges along the top, driving buttons along
the bottom, the phone on the right, panels centred."""

import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_city as city  # noqa: E402
import make_levels as levels  # noqa: E402
import rickshaw_model as look  # noqa: E402
from scene_writer import Scene, comp, material, write_json  # noqa: E402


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


PANEL = (0.97, 0.95, 0.9, 1)
# Dark enough that a panel reads as the only thing on the screen.
DIM = (0, 0, 0, 0.72)
BTN = (0.98, 0.78, 0.18, 1)
WHITE = (1, 1, 1, 1)

# Speedometer: the scale runs from 0 to DIAL_TOP, one degree per unit, about a
# hub DIAL_HUB above the dial's bottom edge; marks end DIAL_MARK from the hub,
# numbers sit DIAL_LABEL from it.
DIAL_TOP = 100
DIAL_HUB = 35
DIAL_NEEDLE = 56
DIAL_MARK = 72
DIAL_LABEL = 87


# ---------------------------------------------------------------- the story kit
#
# One pick-up and one drop-off cutscene serve every ride: before each plays,
# the ride's hooks move the cutscene onto the ride's stage (Align), so the
# rickshaw, the passenger and the cameras act in the stage's frame ("space":
# "Director" tracks). The passenger binds as "AI", the rickshaw as "Player",
# the camera brain as "Camera" and the event sender as "Event".


TIMELINES = {}  # file under assets/timelines -> timeline document
PICKUP_SECONDS = 7.0
DROPOFF_SECONDS = 7.0
REFUEL_SECONDS = 4.5

# A stage is where a rickshaw stops for a passenger (make_levels.PLACES),
# facing along its lane with the kerb on its left (-X in the stage).
WAIT = [-2.3, 0, 0.6]  # where a passenger waits, in the stage
# The pumps stand at the city's fuel stations. A pump's frame is where the
# rickshaw stops to fill up (facing +Z); the refuel cutscene is moved onto
# the pump the rickshaw drove into, so it plays in that frame.
PUMP_BOY_LOCAL = city.ATTENDANT_LOCAL
PUMP_BOY_YAW = round(math.degrees(math.atan2(-PUMP_BOY_LOCAL[0], -PUMP_BOY_LOCAL[2])), 2)  # facing the rickshaw

ATTENDANT_MODEL = "pump_attendant"


def on_stage(cfg, local):
    """A stage-space point in the world (yaw turns +Z toward +X)."""
    a = math.radians(cfg["yaw"])
    x, y, z = local
    sx, sy, sz = cfg["stage"]
    return [round(sx + x * math.cos(a) + z * math.sin(a), 3), round(sy + y, 3),
            round(sz - x * math.sin(a) + z * math.cos(a), 3)]


def aim(frm, to):
    """Euler angles that look from `frm` to `to`."""
    dx, dy, dz = (to[i] - frm[i] for i in range(3))
    yaw = math.degrees(math.atan2(dx, dz))
    pitch = -math.degrees(math.atan2(dy, math.hypot(dx, dz)))
    return [round(pitch, 2), round(yaw, 2), 0]


def key(t, position=None, rotation=None):
    k = {"time": t}
    if position is not None:
        k["position"] = position
    if rotation is not None:
        k["rotation"] = rotation
    return k


class Story:
    """The scene's cutscenes, cameras and the people the levels put in them.
    `cast` lists the passengers (key, model) in passenger-switch order."""

    WAIT = WAIT
    PICKUP_SECONDS = PICKUP_SECONDS
    DROPOFF_SECONDS = DROPOFF_SECONDS

    def __init__(self, s, hud, cast):
        self.s, self.hud, self.cast = s, hud, cast
        s.obj("Story")
        self.cut = "Story/Cutscenes"
        self.passenger_paths = {}
        self.managers()

    # ------------------------------------------------------------ scene-wide parts
    def managers(self):
        s, hud = self.s, self.hud
        ui = "UI"

        def rect_(anchor, pos, size, stretch=None):
            return rect(anchor, pos, size, stretch=stretch)

        # The dialogue box: name, line and the button that moves it on; it pops
        # open and shut with its two tweens.
        # The box's contents come out once it has popped open, and go before it shuts.
        box = "HUD/DialogueBox"
        inside = box + "/Content"
        s.obj("DialogueBox", hud, layer=ui, scale=[0.01, 0.01, 1], components=[
            rect_((0.5, 0), (0, 150), (820, 190)), image((0.1, 0.1, 0.14, 0.92)),
            comp("TweenAnimation", id="IsOpen", animationType="Scale", endValueFloat=1, duration=0.25,
                 easeType="OutBack", onComplete=[s.call(inside, "SetActive", True)]),
            comp("TweenAnimation", id="IsClose", animationType="Scale", endValueFloat=0, duration=0.2,
                 easeType="InQuad", onComplete=[s.call(inside, "SetActive", False)])])
        s.obj("Content", box, layer=ui, active=False, components=[rect(stretch=((0, 0), (1, 1)))])
        s.obj("Name", inside, layer=ui, components=[rect_((0, 1), (130, -28), (220, 40)),
                                                    text("", 26, (1, 0.82, 0.3, 1))])
        # Narrow enough to clear the speedometer; the line keeps clear of Next.
        s.obj("Line", inside, layer=ui, components=[rect_((0.5, 0.5), (-60, -8), (640, 110)),
                                                    text("", 25, (1, 1, 1, 1))])
        nxt = s.obj("Next", inside, layer=ui, components=[
            rect_((1, 0), (-80, 40), (120, 50)), image(BTN),
            comp("Button", onClick=[s.call("DialogueManager", "DisplayNextSentence", component="DialogueManager")])])
        s.obj("Label", nxt, layer=ui, components=[rect_((0.5, 0.5), (0, 0), (120, 50)), text("Next", 22)])
        s.obj("DialogueManager", components=[comp("DialogueManager", nameText=s.ref(inside + "/Name"),
                                                   dialogueText=s.ref(inside + "/Line"), DialogueBox=s.ref(box))])

        # Skip buttons: a small one, and the whole screen behind it.
        full = s.obj("CutsceneSkipFullscreen", hud, active=False, layer=ui, components=[
            rect(stretch=((0, 0), (1, 1))), image((0, 0, 0, 0)), comp("Button")])
        s.obj("Hint", full, layer=ui, components=[rect_((0.5, 0), (0, 40), (400, 40)),
                                                  text("Tap to skip", 20, (1, 1, 1, 0.8))])
        small = s.obj("CutsceneSkip", hud, active=False, layer=ui, components=[
            rect_((1, 0), (-120, 252), (160, 56)), image((0.1, 0.1, 0.1, 0.7)), comp("Button")])
        s.obj("Label", small, layer=ui, components=[rect_((0.5, 0.5), (0, 0), (160, 56)),
                                                    text("Skip >>", 22, (1, 1, 1, 1))])
        s.obj("TimelineManager", components=[comp("TimelineManager", SkipButton=s.ref(small),
                                                   SkipButtonFullscreen=s.ref(full))])

        # The camera brain sits on the main camera; with no shot live it follows
        # the chase camera, so cutscenes blend in from what the player saw.
        s.set_fields("MainCamera", "Camera", fieldOfView=60)
        s.comp("MainCamera", "VirtualCameraBrain", updateMethod="FixedUpdate",
               defaultBlend={"style": "EaseInOut", "time": 1})
        s.obj("OrbitCamera", active=False, components=[
            comp("FreeLookCamera", priority=10, follow=s.ref("Player"), lookAt=s.ref("Player"), radius=4,
                 height=1.5)])
        s.obj("CameraManager", components=[
            comp("CameraManager", CameraBrain=s.ref("MainCamera"), MainCamera=s.ref("OrbitCamera"),
                 DefaultCameraShaker=s.ref("CameraManager")),
            comp("ImpulseSource", amplitude=0.25, duration=0.4)])
        s.obj("Instancemanager", components=[comp("Instancemanager")])

        # The rickshaw carries its driver (the shop's choice), a seated rider
        # while a passenger is aboard, and the Align the level hooks place it with.
        s.comp("Rikshaw", "Align")
        seat = look.node_position(look.RICKSHAW, "DriverSeat")
        drivers = []
        for who in ("female", "male"):
            mat = {"asset": "menus/materials/driver_%s.material.json" % who}
            d = s.obj("Driver" + who.capitalize(), "Rikshaw", position=seat, active=who == "female",
                      components=look.person("driver_" + who, "rickshaw_driver", mat, "Outfit"))
            drivers.append(s.ref(d))
        self.drivers = drivers
        s.obj("DriverEyes", "Rikshaw", position=[seat[0], seat[1] + 0.75, seat[2]])
        s.obj("Riders", "Rikshaw", position=look.node_position(look.RICKSHAW, "PassengerSeat"))
        self.riders = {}
        for name, model in self.cast:
            self.riders[name] = s.obj(name, "Rikshaw/Riders", active=False,
                                      components=look.person(model, "rider"))

    # ------------------------------------------------------------ people
    def person(self, name, parent, position, yaw, model, active=True, components=()):
        """A person from the art's models, origin between the feet, facing +Z, posed by its Animator."""
        return self.s.obj(name, parent, active=active, position=list(position),
                          rotation=[0, yaw, 0] if yaw else None,
                          components=look.person(model, "person") + list(components))

    def passenger(self, name, parent, cfg, model, character):
        """A waiting passenger with the actions its lines use. Getting in swaps
        the standing passenger for the seated rider, getting out swaps back."""
        s = self.s
        at = on_stage(cfg, WAIT)
        rider = self.riders[name]
        p = self.person(name, parent, at, (cfg["yaw"] + 90) % 360, model, active=False, components=[
            comp("LookAtIK", weight=0.8, target=s.ref("Rikshaw/DriverEyes")),
            comp("HumanoidBehavior", CharacterName=character,
                 DefaultAction=s.ref(parent + "/" + name + "/Actions/Idle")),
            comp("EventTriggers", OnEnableEvent=[s.call(rider, "SetActive", False)],
                 OnDisableEvents=[s.call(rider, "SetActive", True)])])
        s.obj("Actions", p)
        for act in ("Idle", "Wave", "Talk"):
            s.obj(act, p + "/Actions", components=[comp("ActionTrigger", ActionToPerform=act, Behavior=s.ref(p))])
        self.passenger_paths[name] = p
        return p

    # ------------------------------------------------------------ rides
    def stage(self, volume, cfg):
        """The ride's stage under its trigger volume: the cutscene is moved here before it plays."""
        local = [cfg["stage"][i] - cfg["at"][i] for i in range(3)]
        return self.s.obj("Stage", volume, position=local, rotation=[0, cfg["yaw"], 0] if cfg["yaw"] else None)

    def pickup_calls(self, volume):
        s = self.s
        return [s.call(self.cut + "/Pickup", "AlignTransform", s.ref(volume + "/Stage"), "Align"),
                s.call("PassengersManager", "Indexseter", s.ref(volume), "PassengersManager"),
                s.call("Instancemanager", "PicktimelineDir", component="Instancemanager")]

    def dropoff_calls(self, volume):
        s = self.s
        return [s.call(self.cut + "/Dropoff", "AlignTransform", s.ref(volume + "/Stage"), "Align"),
                s.call("PassengersManager", "Indexseter", s.ref(volume), "PassengersManager"),
                s.call("Instancemanager", "DroptimelineDir", component="Instancemanager")]

    # ------------------------------------------------------------ cutscenes
    def director(self, name, timeline, skippable, start=(), end=(), extra_refs=(), bindings=(), reactions=()):
        """A cutscene object: director, signal receiver (its end), cameras and the hooks around it."""
        s = self.s
        path = self.cut + "/" + name
        s.obj(name, self.cut, active=False)
        s.obj("Cameras", path, active=False)
        refs = [{"name": n, "target": s.ref(path + "/Cameras/" + n)} for n in extra_refs]
        s.comp(path, "PlayableDirector", playableAsset={"asset": "timelines/%s" % timeline},
               references=refs, bindings=list(bindings))
        s.comp(path, "SignalReceiver", reactions=[{"signal": "End", "calls": [s.call(path, "SetActive", False)]}] +
               list(reactions))
        # No crash counts while the cutscene drives the rickshaw.
        crashes = "CrashDetectionTrue"
        s.comp(path, "TimelineEvents", SkipAble=skippable, Cameras=s.ref(path + "/Cameras"),
               OnTimelineStart=[s.call(self.cut + "/CutIn", "setCamera", component="MainCameraBlendController"),
                                s.call("Instancemanager", crashes, False, "Instancemanager"),
                                s.call("Instancemanager", "TukTukOnPause", False, "Instancemanager")] + list(start),
               OnTimelineEnd=[s.call(self.cut + "/BlendOut", "setCamera", component="MainCameraBlendController"),
                              s.call("Instancemanager", crashes, True, "Instancemanager")] + list(end))
        s.comp(path, "Align")
        return path

    def shot(self, director, name, at, look=None, look_point=None, fov=50):
        s = self.s
        fields = {"priority": 0, "fieldOfView": fov}
        if look:
            fields["lookAt"] = s.ref(look)
        return s.obj(name, director + "/Cameras", position=at,
                     rotation=aim(at, look_point) if look_point else None,
                     components=[comp("VirtualCamera", **fields)])

    def cutscenes(self):
        s = self.s
        s.obj("Cutscenes", "Story")
        # A cut into each cutscene (the rickshaw is set on its mark), a blend back out.
        s.obj("CutIn", self.cut, components=[comp("MainCameraBlendController", Blend={"style": "Cut"})])
        s.obj("BlendOut", self.cut, components=[comp("MainCameraBlendController",
                                                     Blend={"style": "EaseInOut", "time": 1.2})])
        resume = s.call("Instancemanager", "TukTukOnPause", True, "Instancemanager")

        pick = self.director("Pickup", "pickup.timeline.json", True, end=[resume], extra_refs=("Wide", "Board"))
        self.shot(pick, "Wide", [-5.5, 2.6, 4.5], look="Rikshaw")
        self.shot(pick, "Board", [-4.4, 1.8, -3.4], look_point=[-1.2, 0.9, 0.1])
        s.obj("EventSender", pick, active=False, components=[
            comp("TimelineEventSender", Onstart=[
                s.call(self.hud, "Hinttext", "Follow the ribbon to the drop-off", "UIManager")])])

        drop = self.director("Dropoff", "dropoff.timeline.json", True, end=[resume], extra_refs=("Wide", "Alight"))
        self.shot(drop, "Wide", [-7, 2.4, 6], look="Rikshaw")
        self.shot(drop, "Alight", [-5.6, 1.7, -2.6], look_point=[-2.0, 0.9, 1.4])

        TIMELINES["pickup.timeline.json"] = {
            "duration": PICKUP_SECONDS,
            "tracks": [
                {"name": "Player", "type": "Transform", "space": "Director",
                 "keys": [key(0, [0, 0.3, -10], [0, 0, 0]), key(2.0, [0, 0.3, -1.0]), key(2.6, [0, 0.3, 0])]},
                {"name": "AI", "type": "Transform", "space": "Director",
                 "keys": [key(0, WAIT, [0, 90, 0]), key(3.0, WAIT, [0, 90, 0]),
                          key(4.3, [-1.15, 0, -0.35], [0, 150, 0]), key(5.0, [-0.45, 0.35, -0.55], [0, 90, 0])]},
                {"name": "AI", "type": "Activation", "clips": [{"start": 0, "end": 5.2}],
                 "postPlayback": "Inactive"},
                {"name": "AI", "type": "Animation",
                 "clips": [{"start": 0, "end": 2.6, "state": "Wave"}, {"start": 2.6, "end": 3.0, "state": "Idle"},
                           {"start": 3.0, "end": 4.3, "state": "Walk"}, {"start": 4.3, "end": 5.2, "state": "Sit"}]},
                {"name": "Event", "type": "Activation", "clips": [{"start": 5.2, "end": PICKUP_SECONDS}],
                 "postPlayback": "Inactive"},
                {"name": "Camera", "type": "Camera",
                 "clips": [{"start": 0, "end": 3.2, "camera": "Wide"},
                           {"start": 3.2, "end": PICKUP_SECONDS, "camera": "Board"}]},
                {"name": "Marks", "type": "Signal", "markers": [{"time": PICKUP_SECONDS - 0.05, "signal": "End"}]}]}
        TIMELINES["dropoff.timeline.json"] = {
            "duration": DROPOFF_SECONDS,
            "tracks": [
                {"name": "Player", "type": "Transform", "space": "Director",
                 "keys": [key(0, [0, 0.3, -10], [0, 0, 0]), key(2.0, [0, 0.3, -1]), key(2.6, [0, 0.3, 0])]},
                {"name": "AI", "type": "Transform", "space": "Director",
                 "keys": [key(0, [-0.45, 0.35, -0.55], [0, -90, 0]), key(2.8, [-0.45, 0.35, -0.55]),
                          key(3.4, [-1.2, 0, -0.4], [0, -60, 0]), key(4.6, [-2.4, 0, 0.8], [0, -20, 0]),
                          key(6.8, [-3.0, 0, 4.6], [0, -5, 0])]},
                {"name": "AI", "type": "Activation", "clips": [{"start": 2.8, "end": DROPOFF_SECONDS}],
                 "postPlayback": "LeaveAsIs"},
                {"name": "AI", "type": "Animation",
                 "clips": [{"start": 0, "end": 3.0, "state": "Sit"}, {"start": 3.0, "end": 6.8, "state": "Walk"},
                           {"start": 6.8, "end": DROPOFF_SECONDS, "state": "Idle"}]},
                {"name": "Camera", "type": "Camera",
                 "clips": [{"start": 0, "end": 2.8, "camera": "Wide"},
                           {"start": 2.8, "end": DROPOFF_SECONDS, "camera": "Alight"}]},
                {"name": "Marks", "type": "Signal", "markers": [{"time": DROPOFF_SECONDS - 0.05, "signal": "End"}]}]}

        # The scene's one pick-up and one drop-off, bound to the ride's passenger when they play.
        s.obj("PlayerManager", components=[comp("PlayerManager", Rikshaws=[{
            "rikshaw": s.ref("Rikshaw"),
            "change_mat": [look.material_asset(m) for m in ("rickshaw_default", "rickshaw_paint_1",
                                                            "rickshaw_paint_2", "rickshaw_paint_3")],
            "skin": s.ref("Rikshaw/Body"),
            "Driver": self.drivers,
            "passengers": [s.ref(self.passenger_paths[name]) for name, _ in self.cast],
            "PicktimelineDir": s.ref(pick),
            "DroptimelineDir": s.ref(drop)}],
            GirlMaterial={"asset": "menus/materials/driver_female.material.json"},
            BoyMaterial={"asset": "menus/materials/driver_male.material.json"},
            girlTexture=[{"asset": "menus/skins/female_%d.png" % i} for i in range(4)],
            BoyTexture=[{"asset": "menus/skins/male_%d.png" % i} for i in range(4)])])

    # ------------------------------------------------------------ the pump
    def pump_focus(self, pump, pump_boy, then):
        """The attendant waves the rickshaw in: a short focus shot on arrival."""
        s = self.s
        shot = s.obj("FocusShot", pump)
        cam_at = [1.8, 1.9, 4.2]
        boy = [PUMP_BOY_LOCAL[0], 1.1, PUMP_BOY_LOCAL[2]]
        s.obj("Camera", shot, active=False, position=cam_at, rotation=aim(cam_at, boy), components=[
            comp("VirtualCamera", priority=0, fieldOfView=42)])
        s.comp(shot, "CameraFocus", FocusTimer=2, VirtualCameraFocus=s.ref(shot + "/Camera"),
               BlendModeStart={"style": "EaseInOut", "time": 1}, BlendModeEnd={"style": "EaseInOut", "time": 1},
               On_VirtualCameraFocus_Start=[s.call(pump_boy + "/Actions/Wave", "SetAction", component="ActionTrigger")],
               On_VirtualCameraFocus_End=[s.call(pump_boy + "/Actions/Idle", "SetAction", component="ActionTrigger")] +
               list(then))

    def refuel(self, fm):
        """The attendant walks round to the tank, fills it and goes back; the end fills the gauge.
        Built in a pump's frame: the pump's trigger moves it there (Align)."""
        s = self.s
        path = self.cut + "/Refuel"
        attendant = path + "/Attendant"
        fill = attendant + "/Actions/Fill"
        self.director("Refuel", "refuel.timeline.json", False,
                      start=[s.call("Instancemanager", "PlayerPosition", s.ref(path + "/RefuelSpot"),
                                    "Instancemanager")],
                      end=[s.call(self.hud, "FueltankFull", component=fm),
                           s.call(self.hud, "pumpBoytrue", component=fm),
                           s.call("Instancemanager", "TukTukOnPause", True, "Instancemanager")],
                      extra_refs=("PumpCam",),
                      bindings=[{"stream": "Attendant", "target": s.ref(attendant)}],
                      # The nozzle goes in and out: the attendant's hand reaches for the tank meanwhile.
                      reactions=[{"signal": "Fill", "calls": [s.call(fill, "SetAction", component="ActionTrigger")]},
                                 {"signal": "Done", "calls": [s.call(fill, "StopAction", component="ActionTrigger")]}])
        s.obj("RefuelSpot", path, position=[0, 0.3, 0])
        s.obj("Tank", path + "/RefuelSpot", position=[-0.7, 0.75, -0.35])  # his side of the rickshaw
        boy = list(PUMP_BOY_LOCAL)
        self.person("Attendant", path, boy, PUMP_BOY_YAW, ATTENDANT_MODEL, active=False, components=[
            comp("HumanoidBehavior", CharacterName="Attendant"), comp("FullBodyIK")])
        s.obj("Actions", attendant)
        s.obj("FillIK", attendant, components=[comp("StateIK", Body=s.ref(attendant),
                                                    RightHand=s.ref(path + "/RefuelSpot/Tank"))])
        s.obj("Fill", attendant + "/Actions", components=[
            comp("ActionTrigger", ActionToPerform="Idle", Behavior=s.ref(attendant), Ik=s.ref(attendant + "/FillIK"))])
        cam = [-4.6, 2.7, -4.2]
        self.shot(path, "PumpCam", cam, look_point=[-0.4, 0.8, -0.6], fov=45)
        s.comp(path, "TimelineController", playableDirector=s.ref(path))
        tank = [-0.95, 0, -0.35]  # by the rickshaw's left flank, under the driver's seat
        TIMELINES["refuel.timeline.json"] = {
            "duration": REFUEL_SECONDS,
            "tracks": [
                {"name": "Attendant", "type": "Activation", "clips": [{"start": 0, "end": 4.4}],
                 "postPlayback": "Inactive"},
                {"name": "Attendant", "type": "Animation",
                 "clips": [{"start": 0, "end": 1.4, "state": "Walk"}, {"start": 1.4, "end": 3.2, "state": "Idle"},
                           {"start": 3.2, "end": 4.4, "state": "Walk"}]},
                {"name": "Attendant", "type": "Transform", "space": "Director",
                 "keys": [key(0, boy, [0, 10, 0]), key(1.4, tank, [0, 10, 0]), key(1.6, tank, [0, 90, 0]),
                          key(3.0, tank), key(3.2, tank, [0, 190, 0]), key(4.4, boy, [0, 190, 0])]},
                {"name": "Camera", "type": "Camera", "clips": [{"start": 0, "end": REFUEL_SECONDS, "camera": "PumpCam"}]},
                {"name": "Marks", "type": "Signal", "markers": [{"time": 1.5, "signal": "Fill"},
                                                              {"time": 3.0, "signal": "Done"},
                                                              {"time": REFUEL_SECONDS - 0.05, "signal": "End"}]}]}
        return path


# People in the story: actions are states named after the art's clips ("None"
# is standing idle between actions); the timelines move them.
PERSON_ANIMATOR = {
    "parameters": [{"name": "Action", "type": "Bool"}, {"name": "pose", "type": "Int", "default": 1}],
    "defaultState": "Idle",
    "states": [{"name": n, "clip": c, "length": l, "loop": loop} for n, c, l, loop in (
        ("Idle", "Idle", 4, True), ("Walk", "Walk", 1, True), ("Wave", "Wave", 2, True), ("Talk", "Talk", 3, True),
        ("Sit", "Sit", 4, True), ("GetIn", "GetIn", 2.4, False), ("GetOut", "GetOut", 2.4, False),
        ("None", "Idle", 4, True))],
    "transitions": []}
RIDER_ANIMATOR = {"defaultState": "Sit", "states": [{"name": "Sit", "clip": "Sit", "length": 4}]}
# Kiran on foot: the character controller moves the rig and sets "Walk" (0 or 1).
WALKER_ANIMATOR = {
    "parameters": [{"name": n, "type": "Float"} for n in ("Walk", "Turn", "Run", "JumpHeight", "JumpForward", "AngleDeltaRad")] +
                  [{"name": n, "type": "Bool"} for n in ("OnGround", "CanMove", "Jumping", "Interacting", "Annoy")],
    "defaultState": "Idle",
    "states": [{"name": "Idle", "clip": "Idle", "length": 4, "loop": True},
               {"name": "Walk", "clip": "Walk", "length": 1, "loop": True},
               {"name": "Jump", "clip": "Idle", "length": 0.8, "loop": False}],
    "transitions": [
        {"from": "Idle", "to": "Walk", "duration": 0.15,
         "conditions": [{"parameter": "Walk", "mode": "Greater", "threshold": 0.5}]},
        {"from": "Walk", "to": "Idle", "duration": 0.15,
         "conditions": [{"parameter": "Walk", "mode": "Less", "threshold": 0.5}]},
        {"from": "Jump", "to": "Idle", "hasExitTime": True, "exitTime": 1, "duration": 0.1}]}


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
        """A modal panel: a backdrop over the whole screen, which dims the game and
        takes every click beside the box, and the box itself. Its content is laid
        out from the box's centre."""
        p = s.obj(name, parent, active=active, layer=ui, components=[rect(stretch=((0, 0), (1, 1))), image(DIM)])
        s.obj("Box", p, layer=ui, components=[rect(size=size), image(color)])
        label("Title", p, title, pos=(0, size[1] / 2 - 40), size=(size[0] - 40, 50), fsize=34)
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
    # The on-foot player rig: Kiran walking, switched on by the player selection
    # when Kiran gets out (the rickshaw is switched off meanwhile). It carries the
    # chosen driver's model; the parked auto's Set_Materials picks which one.
    s.obj("Player", active=False, tag="Player", layer="Character", position=[3, 0.15, -4], components=[
        comp("Rigidbody", mass=60),
        comp("CapsuleCollider", center=[0, 0.9, 0], radius=0.3, height=1.8),
        comp("Animator", controller={"asset": "characters/kiran_walk.animator.json"}),
        comp("CharacterController", UseRootMotion=False, m_Grounder={"new": "Grounder", "fields": {
            "GroundCheckOffset": [[0.15, 0, 0.15], [-0.15, 0, 0.15], [0.15, 0, -0.15], [-0.15, 0, -0.15]]}},
             GroundMask=["Ground", "Path"], ForwardMask=["Default"], ForwarCastHeight=0.5, ForwarCastDistance=0.6),
        comp("ControllerInputManager"), comp("TimelineHandler"), comp("Align")])
    s.obj("Walker", "Player", components=[comp("LookAtIK", weight=0),
                                         comp("LookAtIKHandler", camera=s.ref("MainCamera"))])
    for who in ("female", "male"):
        mat = {"asset": "menus/materials/driver_%s.material.json" % who}
        fields = {"model": {"asset": "models/driver_%s.glb" % who}, "material": mat, "materialSlot": "Outfit"}
        s.obj(who.capitalize(), "Player/Walker", active=who == "female",
              components=[{"type": "MeshRenderer", "fields": fields}])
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
    s.obj("RCCCamera", tag="MainCamera", position=[0, 2.8, -6], components=[
        comp("Camera", fieldOfView=60), comp("AudioListener"), comp("ChaseCamera", target=s.ref("Rikshaw"))])
    s.obj("MainCamera", position=[0, 10, -12], rotation=[35, 0, 0], components=[comp("Camera")])
    s.set_fields("GameManager", "GameManager", Player=s.ref("Player"), Rikshaw=s.ref("Rikshaw"),
                 rcccamera=s.ref("RCCCamera"), maincamera=s.ref("MainCamera"))
    # The ribbon leads from the rickshaw to whichever ride marker was enabled last.
    s.obj("PathManager", components=[comp("PathManager", m_PlayerNode=s.ref("Rikshaw"), pathOffset=0.15, pathWidth=2,
                                          pathMaterial=material((0.1, 0.6, 1, 0.8)), textreMode="Tile")])

    # ---------------------------------------------------------------- HUD
    # The canvas grows with the window (Expand), so pieces anchored to an edge
    # stay at that edge at 4:3 and at 21:9; the layout below is laid out for
    # the smallest canvas, 1280 x 720, and only gains room beyond it. Nothing
    # a player presses overlaps anything else a player presses or reads.
    hud = s.obj("HUD", layer=ui, components=[
        comp("Canvas", referenceResolution=[1280, 720], screenMatchMode="Expand"), comp("RectTransform")])

    # Top band: fuel and coins on the left, the countdown in the middle, damage, Skip and pause on the right.
    top = s.obj("Top", hud, layer=ui, components=[comp("RectTransform", anchorMin=[0, 1], anchorMax=[1, 1],
                                                       sizeDelta=[0, 110], pivot=[0.5, 1])])
    fuel = s.obj("FuelGauge", top, active=False, layer=ui,
                 components=[rect((0, 1), (214, -34), (260, 28)), image((0.2, 0.2, 0.2, 0.8)),
                             comp("Slider", minValue=0, maxValue=1, value=1, interactable=False)])
    label("Caption", fuel, "FUEL", anchor=(0, 0.5), pos=(-36, 0), size=(64, 28), fsize=18, color=WHITE)
    low = label("LowFuelText", top, "Low Fuel!", anchor=(0, 1), pos=(214, -70), size=(260, 26), fsize=20,
                color=(0.95, 0.15, 0.1, 1), active=False)
    coins = s.obj("Coins", top, active=False, layer=ui,
                  components=[rect((0, 1), (434, -34), (140, 44)), image((0.1, 0.1, 0.1, 0.6))])
    coins_text = label("CoinsText", coins, "0", size=(130, 40), fsize=26, color=(1, 0.85, 0.2, 1))
    timer = s.obj("TimerObj", top, active=False, layer=ui,
                  components=[rect((0.5, 1), (0, -34), (140, 50)), image((0.1, 0.1, 0.1, 0.7))])
    time_text = label("Timetext", timer, "00:00", size=(130, 46), fsize=32, color=WHITE)
    crash = s.obj("CrashMeter", top, active=False, layer=ui,
                  components=[rect((1, 1), (-360, -34), (160, 24)), image((0.2, 0.2, 0.2, 0.8)),
                              comp("Slider", minValue=0, maxValue=100, value=0, interactable=False)])
    label("Caption", crash, "DAMAGE", anchor=(0, 0.5), pos=(-42, 0), size=(80, 26), fsize=16, color=WHITE)
    # The percentage sits on the meter, so both stay hidden until the first counted crash.
    crash_text = label("CrashPercent", crash, "0%", anchor=(1, 0.5), pos=(36, 0), size=(64, 30), fsize=22,
                       color=WHITE)
    pause = button("PauseButton", top, "II", [], anchor=(1, 1), pos=(-50, -40), size=(72, 72), icon="pause")
    skipb = button("SkipButton", top, "Skip", [], anchor=(1, 1), pos=(-150, -34), size=(110, 56))

    # The dial carries the scale: the needle turns one degree clockwise per
    # unit, so the marks sit a degree apart per unit, 0 to the upper left and
    # DIAL_TOP to the upper right (the rickshaw tops out near 55 km/h).
    dial = s.obj("Speedometer", hud, layer=ui, components=[
        rect((1, 0), (-120, 140), (200, 150)),
        comp("Image", color=[0.1, 0.1, 0.1, 0.75], sprite={"asset": "ui/hud/dial.png"}, raycastTarget=False)])
    hub = s.obj("NeedleHub", dial, layer=ui, rotation=[0, 0, DIAL_TOP / 2],
                components=[rect((0.5, 0), (0, DIAL_HUB), (0, 0))])
    needle = s.obj("KMH_Needle", hub, layer=ui,
                   components=[rect(size=(6, DIAL_NEEDLE), pivot=(0.5, 0)),
                               comp("Image", color=[0.95, 0.2, 0.1, 1], raycastTarget=False)])
    for v in range(0, DIAL_TOP + 1, 10):
        major = v % 20 == 0
        length = 12 if major else 7
        # The pivot lies below the mark, at the hub: the mark turns about the needle's axis.
        s.obj("Mark%d" % v, dial, layer=ui, rotation=[0, 0, DIAL_TOP / 2 - v], components=[
            rect((0.5, 0), (0, DIAL_HUB), (3 if major else 2, length), pivot=(0.5, -(DIAL_MARK - length) / length)),
            comp("Image", color=[1, 1, 1, 0.9 if major else 0.6], raycastTarget=False)])
        if major:
            a = math.radians(DIAL_TOP / 2 - v)
            label("Label%d" % v, dial, str(v), anchor=(0.5, 0),
                  pos=(round(-math.sin(a) * DIAL_LABEL, 1), round(DIAL_HUB + math.cos(a) * DIAL_LABEL, 1)),
                  size=(34, 20), fsize=15, color=WHITE)
    unit_text = label("Unit", dial, "km/h", anchor=(0.5, 0), pos=(0, 16), size=(70, 20), fsize=14,
                      color=(1, 1, 1, 0.8))

    hint = s.obj("Hintpanel", hud, active=False, layer=ui,
                 components=[rect((0.5, 1), (0, -138), (660, 64)), image((0.1, 0.1, 0.1, 0.75))])
    hint_text = label("Hinttext", hud, "", anchor=(0.5, 1), pos=(0, -138), size=(640, 60), fsize=24, color=WHITE)
    hint_btn = button("HintButton", hud, "?", [], anchor=(0, 1), pos=(48, -150), size=(56, 56))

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
    # The tutorial set's own needle, on the same dial (its hub turned as the real one's).
    dummy_hub = s.obj("DummyNeedleHub", dummy, layer=ui, rotation=[0, 0, DIAL_TOP / 2],
                      components=[rect((1, 0), (-120, 65 + DIAL_HUB), (0, 0))])
    dummy_needle = s.obj("DummyNeedle", dummy_hub, layer=ui, components=[
        rect(size=(6, DIAL_NEEDLE), pivot=(0.5, 0)), comp("Image", color=[0.95, 0.2, 0.1, 1], raycastTarget=False)])

    # Walking: a stick of four arrows, shown while Kiran is on foot.
    foot = s.obj("FootControls", hud, active=False, layer=ui, components=[rect(stretch=((0, 0), (1, 0.3)))])
    for name, caption, axis, value, pos in (("Up", "^", "Vertical", 1, (180, 150)), ("Down", "v", "Vertical", -1, (180, 50)),
                                            ("Left", "<", "Horizontal", -1, (90, 100)),
                                            ("Right", ">", "Horizontal", 1, (270, 100))):
        b = button(name, foot, caption, [], anchor=(0, 0), pos=pos, size=(80, 80))
        s.comp(b, "TouchButton", axis=axis, axisValue=value)
    label("Caption", foot, "Walk", anchor=(0, 0), pos=(180, 220), size=(200, 40), fsize=22, color=WHITE)

    markers = s.obj("HUDIndicators", hud, layer=ui, components=[rect(stretch=((0, 0), (1, 1))), comp("CanvasGroup")])
    # Bottom middle, between the horn and the pedals, clear of the rickshaw's wheels.
    action = button("ActionButton", hud, "Action", [], anchor=(0.5, 0), pos=(0, 290), size=(200, 64))

    # Phone: the button, the screen with the offer and the ride app, and its
    # two hints. The screen stays between the top band and the dial, so the
    # pedals and the speedometer stay in view; it covers its own button.
    phone_btn = button("PhoneButton", hud, "Phone", [], anchor=(1, 0.5), pos=(-75, 40), size=(110, 110),
                       active=False, icon="phone")
    phone = s.obj("Phone", hud, active=False, layer=ui,
                  components=[rect((1, 0.5), (-150, 70), (260, 340)), image((0.12, 0.12, 0.16, 1))])
    app = s.obj("AppMain", phone, layer=ui, components=[rect(stretch=((0.05, 0.04), (0.95, 0.96))), image(WHITE)])
    offer = s.obj("RidePopUp", app, layer=ui, components=[rect(stretch=((0, 0), (1, 1)))])
    label("Offer", offer, "New ride request", anchor=(0.5, 1), pos=(0, -50), size=(220, 70), fsize=24)
    mob_app = s.obj("MobApp", app, active=False, layer=ui, components=[rect(stretch=((0, 0), (1, 1)))])
    label("Route", mob_app, "Ride accepted: open the map", anchor=(0.5, 1), pos=(0, -50), size=(220, 70),
          fsize=22)
    # Shown inside the phone's first opening: beside the screen, never on it.
    phone_hint = s.obj("PhoneHint", hud, active=False, layer=ui,
                       components=[rect((1, 0.5), (-480, 140), (360, 130)), image((1, 1, 0.85, 0.97))])
    label("Text", phone_hint, "Accept a ride, then press Map to start it", anchor=(0.5, 1), pos=(0, -40),
          size=(330, 64), fsize=22)
    # Both point at the phone button, from left of where the open phone reaches;
    # the label keeps clear of the OK button.
    first_hint = s.obj("PhoneFirstHint", hud, active=False, layer=ui,
                       components=[rect((1, 0.5), (-500, 15), (400, 90)), image((1, 1, 0.85, 0.97))])
    label("Text", first_hint, "Tap the phone to take rides", anchor=(0, 0.5), pos=(160, 0), size=(300, 80),
          fsize=22)
    uber = s.obj("UberHint", hud, active=False, layer=ui,
                 components=[rect((1, 0.5), (-500, 15), (400, 90)), image((1, 1, 0.85, 0.97))])
    label("Text", uber, "Ride requests arrive on your phone", anchor=(0, 0.5), pos=(160, 0), size=(300, 80),
          fsize=22)

    client = s.obj("ClientPanel", hud, active=False, layer=ui,
                   components=[rect((0, 1), (190, -310), (340, 220)), image(PANEL)])
    client_img = s.obj("ClientImg", client, layer=ui, components=[rect((0, 1), (60, -60), (90, 90)), image(WHITE)])
    client_name = label("ClientName", client, "", anchor=(0, 1), pos=(225, -40), size=(210, 40), fsize=26)
    client_detail = label("ClientDetail", client, "", anchor=(0.5, 0.5), pos=(0, -20), size=(320, 40), fsize=20)
    time_pen = label("TimePenality", client, "", anchor=(0.5, 0), pos=(0, 50), size=(320, 30), fsize=18)
    crash_pen = label("Crashpenality", client, "", anchor=(0.5, 0), pos=(0, 20), size=(320, 30), fsize=18)

    # Fuel offer at a pump, and the not-enough-coins panel.
    fuel_panel = panel("FuelPanel", hud, "Fill the tank for 100 coins?", size=(600, 300))
    not_enough = panel("NotEnoughAmount", hud, "Not enough coins", size=(560, 300))

    # End panels, pause, skip alert, loading.
    complete = panel("MissionCompletePanel", hud, "Mission Complete")
    label("RewardCaption", complete, "Reward", pos=(-80, 60), size=(160, 40), fsize=28)
    reward = label("MissionRewardTxt", complete, "0", pos=(80, 60), size=(160, 40), fsize=34,
                   color=(0.8, 0.55, 0, 1))
    failed = panel("MissionFailedPanel", hud, "Mission Failed")
    failed_text = label("MissionFailedText", failed, "", pos=(0, 50), size=(500, 80), fsize=26,
                        color=(0.75, 0.1, 0.1, 1))
    pause_panel = panel("PausePanel", hud, "Paused", size=(460, 400))
    skip_bg = s.obj("SkipAlertBG", hud, active=False, layer=ui, components=[rect(stretch=((0, 0), (1, 1))), image(DIM)])
    skip_box = s.obj("SkipAlert", skip_bg, layer=ui, components=[rect(size=(520, 300)), image(PANEL)])
    label("Question", skip_box, "Watch a video to skip this level?", pos=(0, 60), size=(480, 60), fsize=26)
    loading = s.obj("Loading", hud, active=False, layer=ui,
                    components=[rect(stretch=((0, 0), (1, 1))), image((0.98, 0.78, 0.18, 1))])
    label("Text", loading, "Loading...", size=(400, 60), fsize=40)

    # The end-of-level jingles are the music the player turns up or down.
    jingles = s.obj("Jingles", hud, components=[comp("AudioSource", playOnAwake=False, mixerGroup="Music")])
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
                                    s.call(phone_hint, "SetActive", False)], anchor=(0.5, 0), pos=(0, 28),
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

    # Box-centred: 380 high, so the bottom rows sit 130 and 60 above its lower edge.
    button("Next", complete, "Next", [s.call(hud, "Next", component=UI_)], pos=(190, -130))
    button("Restart", complete, "Restart", [s.call(hud, "Restart", component=UI_)], pos=(0, -130))
    button("Home", complete, "Home", [s.call(hud, "Home", component=UI_)], pos=(-190, -130))
    button("WatchVideo", complete, "Video x2", [s.call(hud, "WatchVideo", 100, UI_)], pos=(-90, -60),
           size=(160, 50))
    button("RateUs", complete, "Rate us", [s.call(hud, "Rateus", component=UI_)], pos=(90, -60), size=(160, 50))
    button("Restart", failed, "Restart", [s.call(hud, "Restart", component=UI_)], pos=(100, -130))
    button("Home", failed, "Home", [s.call(hud, "Home", component=UI_)], pos=(-100, -130))
    button("Resume", pause_panel, "Resume", [s.call(hud, "Resume", component=UI_)], pos=(0, 80))
    button("Restart", pause_panel, "Restart", [s.call(hud, "Restart", component=UI_)], pos=(0, 10))
    button("Home", pause_panel, "Home", [s.call(hud, "Home", component=UI_)], pos=(0, -60))
    button("Settings", pause_panel, "Settings", [s.call(hud, "Open", component="SettingsMenu")], pos=(0, -130),
           color=(0.85, 0.85, 0.85, 1))
    s.comp(hud, "SettingsMenu")
    # The player's speed unit reaches the vehicle kit and the dial's label.
    s.comp(dial, "SpeedUnitSetting", vehicle=s.ref("Rikshaw"), unitText=s.ref(unit_text))
    # Close the alert first: skipping freezes the game again through the complete panel.
    button("Yes", skip_box, "Skip", [s.call(hud, "OpenSkipAlertPanel", False, UI_), s.call(hud, "skip", component=UI_)],
           pos=(-110, -70))
    button("No", skip_box, "No", [s.call(hud, "OpenSkipAlertPanel", False, UI_)], pos=(110, -70),
           color=(0.85, 0.85, 0.85, 1))

    # ---------------------------------------------------------------- the story and the levels
    story = Story(s, hud, levels.CAST)
    entries = levels.build(s, story, {
        "hud": hud, "client": client, "client_detail": client_detail, "client_name": client_name,
        "client_img": client_img, "time_pen": time_pen, "crash_pen": crash_pen, "phone_btn": phone_btn,
        "fuel": fuel, "coins": coins, "uber": uber})
    story.cutscenes()

    # Kiran gets out: the rig walks, the rickshaw waits parked where it stopped.
    parked = s.obj("ParkedRikshaw", "Story", active=False, components=[comp("Align")])
    s.obj("Body", parked, components=[look.body_renderer()])
    for name, position in look.wheel_positions().items():
        s.obj(name, parked, position=position, components=[look.wheel_renderer(name)])
    s.comp(parked, "Set_Materials", Rikshaw=s.ref(parked + "/Body"),
           change_mat=[look.material_asset(m) for m in ("rickshaw_default", "rickshaw_paint_1", "rickshaw_paint_2",
                                                        "rickshaw_paint_3")],
           Driver=[s.ref("Player/Walker/Female"), s.ref("Player/Walker/Male")])
    s.obj("PlayerSelect", components=[comp("PlayerSelect", player=[
        {"player": s.ref("Player/Walker"), "controls": s.ref(foot)},
        {"player": s.ref("Rikshaw"), "controls": s.ref(controls)}],
        PlayerManager=s.ref("Player"), CharacterCamera=s.ref("OrbitCamera"), CarCamera=s.ref("RCCCamera"))])
    s.obj("DriverOut", "Rikshaw", position=[-1.1, -0.15, 0.2])

    # The pumps serve every level, one at each of the City's fuel stations.
    triggers, boys = [], []
    for p in city.PUMPS:
        pump = s.obj(p["name"], "Story", position=[round(c, 3) for c in p["refuel"]], rotation=[0, p["yaw"], 0])
        # Entering moves the refuel cutscene onto this pump, then the attendant waves the rickshaw in.
        trigger = s.obj("PumpTrigger", pump, layer="Trigger", position=[0, 1, 0], components=[
            comp("BoxCollider", isTrigger=True, size=[4, 4, 5]),
            comp("TriggerEvents", OnTriggerEnterEvent=[
                s.call(story.cut + "/Refuel", "AlignTransform", s.ref(pump), "Align"),
                s.call("Instancemanager", "TukTukOnPause", False, "Instancemanager"),
                s.call(pump + "/FocusShot", "Focus", component="CameraFocus")],
                OnTriggerExitEvent=[s.call(hud, "Mobileuitrue", component="mobileManager"),
                                    s.call(fuel_panel, "SetActive", False)]),
            comp("IndexSetfuelPump")])
        # He faces where the rickshaw pulls in.
        boy = story.person("PumpBoy", pump, PUMP_BOY_LOCAL, PUMP_BOY_YAW, ATTENDANT_MODEL, components=[
            comp("HumanoidBehavior", CharacterName="Attendant", DefaultAction=s.ref(pump + "/PumpBoy/Actions/Idle"))])
        s.obj("Actions", boy)
        for act in ("Idle", "Wave"):
            s.obj(act, boy + "/Actions", components=[comp("ActionTrigger", ActionToPerform=act, Behavior=s.ref(boy))])
        story.pump_focus(pump, boy, then=[s.call(fuel_panel, "SetActive", True),
                                          s.call(hud, "CheckOnpump", False, "mobileManager"),
                                          s.call("Instancemanager", "TukTukOnPause", True, "Instancemanager")])
        triggers.append(trigger)
        boys.append(boy)
    cutscene = story.refuel(fm)

    s.comp(hud, "FuelManager", NotEnoughAmount=s.ref(not_enough), Fuelfillingpanel=s.ref(fuel_panel),
           Fuelslider=s.ref(fuel), Lowfueltext=s.ref(low), Audio=s.ref(warning),
           lowfuelsound={"asset": "sounds/low_fuel.wav"}, FuelFillTimeline=s.ref(cutscene), coins=s.ref(coins),
           Coinstext=s.ref(coins_text), FuelTriggers=[s.ref(t) for t in triggers], Pumpboy=[s.ref(b) for b in boys])

    s.set_fields("ActivityManager", "ActivityManager", Activity=entries)
    return s


def generate(root=None):
    make_gameplay().write(root, "assets/scenes/Gameplay.json")
    for name, doc in sorted(TIMELINES.items()):
        write_json(root, "assets/timelines/" + name, doc)
    write_json(root, "assets/characters/person.animator.json", PERSON_ANIMATOR)
    write_json(root, "assets/characters/rider.animator.json", RIDER_ANIMATOR)
    write_json(root, "assets/characters/kiran_walk.animator.json", WALKER_ANIMATOR)


if __name__ == "__main__":
    generate()
