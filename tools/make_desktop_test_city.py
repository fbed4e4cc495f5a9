#!/usr/bin/env python3
"""Writes the desktop frontend's test city (tests/desktop/fixtures/test_city.json):
a few blocks of roads and buildings, the rickshaw with a chase camera, a
light, and a HUD with a pause button, a horn button, a fuel slider and a
pause panel. The frontend tests and screenshots use it until the levels
bring the real city.

usage: tools/make_desktop_test_city.py
"""
import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from scene_writer import Scene  # noqa: E402


def mesh(kind, color, texture=None):
    fields = {"color": color}
    if texture:
        fields["mainTexture"] = {"asset": texture}
    return {"type": "MeshRenderer", "fields": {"mesh": kind, "material": {"new": "Material", "fields": fields}}}


def rect(amin, amax, pos=(0, 0), size=(0, 0), pivot=(0.5, 0.5)):
    return {"type": "RectTransform", "fields": {"anchorMin": list(amin), "anchorMax": list(amax),
                                                "anchoredPosition": list(pos), "sizeDelta": list(size),
                                                "pivot": list(pivot)}}


def make_city():
    random.seed(7)
    s = Scene("TestCity")
    obj = s.obj
    # ---- world
    world = obj("World")
    obj("Sun", world, rotation=[50, -30, 0],
        components=[{"type": "Light", "fields": {"color": [1, 0.95, 0.85, 1], "intensity": 0.9}}])
    obj("Ground", world, layer="Ground", position=[0, 0, 0], scale=[12, 1, 12],
        components=[mesh("Plane", [0.42, 0.6, 0.33, 1])])

    block = 24
    # Roads in short pieces, so the painted texture keeps its proportions.
    for i in range(-2, 3):
        x = i * block
        for k in range(-10, 10):
            obj("RoadNS", world, layer="Ground", position=[x, 0.02, k * 6 + 3], scale=[7, 0.04, 6],
                components=[mesh("Box", [1, 1, 1, 1], "textures/road.png")])
        obj("RoadEW%d" % i, world, layer="Ground", position=[0, 0.021, x], scale=[120, 0.04, 7],
            components=[mesh("Box", [0.3, 0.3, 0.32, 1])])

    palette = [[0.85, 0.55, 0.35, 1], [0.9, 0.85, 0.7, 1], [0.6, 0.7, 0.85, 1], [0.95, 0.7, 0.6, 1],
               [0.7, 0.55, 0.75, 1], [0.8, 0.8, 0.8, 1]]
    for i in range(-2, 2):
        for j in range(-2, 2):
            cx, cz = i * block + block / 2, j * block + block / 2
            for k in range(4):
                w, d = random.uniform(5, 8), random.uniform(5, 8)
                h = random.uniform(4, 16)
                ox, oz = (-1 if k % 2 == 0 else 1) * 4.5, (-1 if k < 2 else 1) * 4.5
                obj("Building", world, position=[cx + ox, h / 2, cz + oz], scale=[w, h, d],
                    components=[mesh("Box", random.choice(palette)), {"type": "BoxCollider"}])
            obj("TreeTrunk", world, position=[cx, 1, cz], scale=[0.4, 1, 0.4],
                components=[mesh("Cylinder", [0.45, 0.3, 0.2, 1]), {"type": "BoxCollider", "fields": {"size": [1, 2, 1]}}])
            obj("TreeTop", world, position=[cx, 2.8, cz], scale=[2.6, 2.6, 2.6],
                components=[mesh("Sphere", [0.25, 0.55, 0.25, 1])])

    # ---- the rickshaw of the vehicle kit, facing +Z on the north-south road at x = 0
    obj("GroundCollider", world, layer="Ground", position=[0, -0.5, 0],
        components=[{"type": "BoxCollider", "fields": {"size": [240, 1, 240]}}])
    rick = "Rickshaw"
    obj("Rickshaw", tag="Player", layer="Vehicle", position=[0, 0.3, -8],
        components=[{"type": "Rigidbody", "fields": {"mass": 400, "centerOfMass": [0, 0.35, 0.1], "angularDrag": 0.5}},
                    {"type": "BoxCollider", "fields": {"center": [0, 0.95, 0], "size": [1.3, 0.9, 2.4]}},
                    {"type": "VehicleController", "fields": {
                        "frontWheelModel": s.ref("Rickshaw/FrontWheel"), "rearLeftWheelModel": s.ref("Rickshaw/RearLeftWheel"),
                        "rearRightWheelModel": s.ref("Rickshaw/RearRightWheel"), "hornClip": {"asset": "sounds/horn.wav"}}},
                    {"type": "AudioSource", "fields": {"playOnAwake": False, "spatialBlend": 1}}])
    obj("Body", rick, position=[0, 0.75, 0.1], scale=[1.3, 0.6, 2.4], components=[mesh("Box", [0.1, 0.55, 0.2, 1])])
    obj("Cabin", rick, position=[0, 1.4, -0.3], scale=[1.25, 0.8, 1.6], components=[mesh("Box", [0.95, 0.8, 0.1, 1])])
    obj("Roof", rick, position=[0, 1.9, -0.2], scale=[1.4, 0.12, 2.0], components=[mesh("Box", [0.1, 0.1, 0.1, 1])])
    obj("Windscreen", rick, position=[0, 1.45, 0.55], scale=[1.1, 0.6, 0.05],
        components=[mesh("Box", [0.7, 0.85, 0.95, 0.55])])
    # The kit turns each wheel object (spin and steering); the tyre inside keeps its own roll onto its side.
    for name, pos in (("FrontWheel", [0, 0.26, 1.0]), ("RearLeftWheel", [-0.6, 0.26, -0.8]),
                      ("RearRightWheel", [0.6, 0.26, -0.8])):
        w = obj(name, rick, position=pos)
        obj("Tyre", w, rotation=[0, 0, 90], scale=[0.52, 0.12, 0.52], components=[mesh("Cylinder", [0.08, 0.08, 0.08, 1])])
    obj("Headlight", rick, position=[0, 0.95, 1.31], scale=[0.3, 0.3, 0.05], components=[mesh("Sphere", [1, 1, 0.8, 1])])
    obj("DriverHead", rick, position=[0, 1.65, 0.1], scale=[0.35, 0.35, 0.35],
        components=[mesh("Sphere", [0.75, 0.55, 0.4, 1])])
    obj("EngineSound", rick, components=[{"type": "AudioSource", "fields": {
        "clip": {"asset": "sounds/engine_loop.wav"}, "loop": True, "volume": 0.3, "spatialBlend": 1}}])
    obj("Exhaust", rick, position=[0.45, 0.45, -1.3], rotation=[0, 180, 0],
        components=[{"type": "ParticleSystem", "fields": {
            "rateOverTime": 18, "startLifetime": 1.2, "startSpeed": 1.2, "startSize": 0.35, "coneAngle": 20,
            "startColor": [0.55, 0.55, 0.55, 0.55], "gravityModifier": -0.05}}])

    # The guidance ribbon: its object looks down, so with TransformZ alignment it lies flat on the road.
    ribbon = [[0, 0.08, -5]]
    for k in range(1, 8):
        ribbon.append([0, 0.08, -5 + k * 3])
    for k in range(1, 8):
        ribbon.append([k * 3, 0.08, 16 + 0.4 * k])
    obj("GuideRibbon", layer="Path", rotation=[90, 0, 0],
        components=[{"type": "LineRenderer", "fields": {
            "positions": ribbon, "startWidth": 1.4, "endWidth": 1.4, "alignment": "TransformZ",
            "startColor": [0.1, 0.85, 1, 0.85], "endColor": [0.1, 0.5, 1, 0.85]}}])

    obj("Main Camera", tag="MainCamera", position=[0, 3, -15], rotation=[10, 0, 0],
        components=[{"type": "Camera", "fields": {"fieldOfView": 60, "farClipPlane": 400,
                                                  "backgroundColor": [0.55, 0.75, 0.95, 1],
                                                  "cullingMask": ["Default", "TransparentFX", "Water", "Ground",
                                                                  "Vehicle", "Traffic", "Character", "Path"]}},
                    {"type": "AudioListener"},
                    {"type": "ChaseCamera", "fields": {"target": s.ref(rick), "distance": 7, "height": 3}}])
    # A marker on the "Path" layer: shown by the main camera, hidden when a camera leaves the layer out.
    obj("RouteMarker", layer="Path", position=[0, 0.06, 6], scale=[1.5, 0.05, 1.5],
        components=[mesh("Cylinder", [0.1, 0.6, 1.0, 1])])

    # ---- HUD
    canvas = obj("HUD", layer="UI", components=[{"type": "Canvas"}, {"type": "RectTransform"}])
    status = obj("HornStatus", canvas, layer="UI",
                 components=[rect((0.5, 1), (0.5, 1), (0, -40), (600, 50)),
                             {"type": "Text", "fields": {"text": "Drive safe", "fontSize": 30,
                                                         "color": [1, 1, 1, 1]}}])
    panel = "HUD/PausePanel"
    pause = obj("PauseButton", canvas, layer="UI",
        components=[rect((1, 1), (1, 1), (-60, -60), (90, 90)),
                    {"type": "Image", "fields": {"color": [0.15, 0.15, 0.2, 0.85]}},
                    {"type": "Button", "fields": {"onClick": [s.call(panel, "SetActive", True)]}}])
    obj("Label", pause, layer="UI",
        components=[rect((0, 0), (1, 1)), {"type": "Text", "fields": {"text": "II", "fontSize": 40, "color": [1, 1, 1, 1]}}])
    horn = obj("HornButton", canvas, layer="UI",
               components=[rect((1, 0), (1, 0), (-110, 110), (160, 160)),
                           {"type": "Image", "fields": {"color": [0.95, 0.6, 0.1, 0.9]}},
                           {"type": "Button", "fields": {"onClick": [
                               s.call(status, "set_text", "Horn!", "Text"),
                               s.call(rick, "Horn", component="VehicleController")]}}])
    obj("Label", horn, layer="UI",
        components=[rect((0, 0), (1, 1)), {"type": "Text", "fields": {"text": "HORN", "fontSize": 32, "color": [1, 1, 1, 1]}}])
    locked = obj("LockedButton", canvas, layer="UI",
                 components=[rect((0, 1), (0, 1), (90, -170), (140, 80)),
                             {"type": "Image", "fields": {"color": [0.2, 0.5, 0.9, 0.9]}},
                             {"type": "Button", "fields": {"interactable": False, "onClick": [
                                 s.call(status, "set_text", "Locked pressed", "Text")]}}])
    obj("Label", locked, layer="UI",
        components=[rect((0, 0), (1, 1)), {"type": "Text", "fields": {"text": "TURBO", "fontSize": 28, "color": [1, 1, 1, 1]}}])
    # An on-screen pedal of the touch-input kit: held while the pointer is down on it.
    throttle = obj("ThrottleButton", canvas, layer="UI",
                   components=[rect((1, 0), (1, 0), (-290, 90), (140, 120)),
                               {"type": "Image", "fields": {"color": [0.2, 0.75, 0.3, 0.9]}},
                               {"type": "TouchButton", "fields": {"axis": "Vertical", "axisValue": 1}},
                               {"type": "Button", "fields": {"onClick": [
                                   s.call(status, "set_text", "Throttle clicked", "Text")]}}])
    obj("Label", throttle, layer="UI",
        components=[rect((0, 0), (1, 1)), {"type": "Text", "fields": {"text": "GO", "fontSize": 32, "color": [1, 1, 1, 1]}}])
    for name, label, axis, value, x in (("BrakeButton", "STOP", "Vertical", -1, -450),
                                        ("SteerLeft", "<", "Horizontal", -1, 90), ("SteerRight", ">", "Horizontal", 1, 250)):
        anchor = (1, 0) if x < 0 else (0, 0)
        b = obj(name, canvas, layer="UI",
                components=[rect(anchor, anchor, (x, 90), (140, 120)),
                            {"type": "Image", "fields": {"color": [0.25, 0.25, 0.3, 0.8]}},
                            {"type": "TouchButton", "fields": {"axis": axis, "axisValue": value}},
                            {"type": "Button"}])
        obj("Label", b, layer="UI",
            components=[rect((0, 0), (1, 1)), {"type": "Text", "fields": {"text": label, "fontSize": 36,
                                                                            "color": [1, 1, 1, 1]}}])
    fuel = obj("Fuel", canvas, layer="UI",
               components=[rect((0, 1), (0, 1), (170, -40), (280, 26)),
                           {"type": "Slider", "fields": {"minValue": 0, "maxValue": 100, "value": 65, "interactable": False}}])
    obj("FuelLabel", canvas, layer="UI",
        components=[rect((0, 1), (0, 1), (170, -75), (280, 30)),
                    {"type": "Text", "fields": {"text": "Fuel", "fontSize": 22, "color": [1, 1, 1, 1],
                                                "alignment": "MiddleLeft"}}])
    obj("PausePanel", canvas, layer="UI", active=False,
        components=[rect((0, 0), (1, 1)), {"type": "Image", "fields": {"color": [0, 0, 0, 0.6]}},
                    {"type": "CanvasGroup", "fields": {"alpha": 1}}])
    obj("Title", panel, layer="UI",
        components=[rect((0.5, 0.5), (0.5, 0.5), (0, 120), (600, 90)),
                    {"type": "Text", "fields": {"text": "Paused", "fontSize": 64, "color": [1, 1, 1, 1]}}])
    resume = obj("ResumeButton", panel, layer="UI",
                 components=[rect((0.5, 0.5), (0.5, 0.5), (0, -20), (320, 90)),
                             {"type": "Image", "fields": {"color": [0.2, 0.7, 0.3, 1]}},
                             {"type": "Button", "fields": {"onClick": [s.call(panel, "SetActive", False)]}}])
    obj("Label", resume, layer="UI",
        components=[rect((0, 0), (1, 1)), {"type": "Text", "fields": {"text": "Resume", "fontSize": 36, "color": [1, 1, 1, 1]}}])
    return s


def generate(root=None):
    make_city().write(root, "tests/desktop/fixtures/test_city.json")


if __name__ == "__main__":
    generate()
