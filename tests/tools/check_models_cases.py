#!/usr/bin/env python3
"""The model checker (tools/art/check_models.py) against small hand-made
models: a sound person and a sound car pass, and each broken copy is caught
with the problem it has. Without this the checker could pass every model
by saying nothing."""

import copy
import json
import os
import struct
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
sys.path.insert(0, os.path.join(ROOT, "tools", "art"))
import check_models as cm  # noqa: E402


def glb(doc):
    """A glTF binary of `doc` with an empty binary chunk (the checker reads only the JSON)."""
    body = json.dumps(doc).encode()
    body += b" " * (-len(body) % 4)
    data = struct.pack("<I4s", len(body), b"JSON") + body + struct.pack("<I4s", 0, b"BIN\x00")
    return struct.pack("<4sII", b"glTF", 2, 12 + len(data)) + data


def person():
    """21 bones under Rig, a skinned Body, the nine clips (one time accessor each), Skin and Outfit."""
    nodes = [{"name": "Rig", "children": []}]
    index = {}
    for b in cm.BONES:
        index[b] = len(nodes)
        nodes.append({"name": b, "children": []})
    nodes[0]["children"].append(index["Hips"])
    for child, parent in cm.PARENTS.items():
        nodes[index[parent]]["children"].append(index[child])
    body = len(nodes)
    nodes.append({"name": "Body", "mesh": 0, "skin": 0})
    accessors = [{"count": 3, "type": "VEC3", "componentType": 5126}]
    animations = []
    for clip, length in cm.CLIPS.items():
        accessors.append({"count": 2, "type": "SCALAR", "componentType": 5126, "min": [0], "max": [length]})
        t = len(accessors) - 1
        samplers = [{"input": t, "output": 0, "interpolation": "LINEAR"}]
        channels = [{"sampler": 0, "target": {"node": index[b], "path": "rotation"}} for b in cm.BONES]
        animations.append({"name": clip, "samplers": samplers, "channels": channels})
    return {"asset": {"version": "2.0"}, "scene": 0, "scenes": [{"nodes": [0, body]}], "nodes": nodes,
            "skins": [{"joints": [index[b] for b in cm.BONES]}],
            "meshes": [{"name": "Body", "primitives": [{"attributes": {"POSITION": 0, "NORMAL": 0}}]}],
            "materials": [{"name": "Skin"}, {"name": "Outfit"}], "accessors": accessors, "animations": animations}


def car():
    names = ["CarSedan", "Body"] + cm.CAR_WHEELS + ["Headlights", "BrakeLights"]
    nodes = [{"name": n} for n in names]
    nodes[0]["children"] = list(range(1, len(names)))
    nodes[1]["mesh"] = 0
    lit = {"emissiveFactor": [1, 1, 0.8]}
    mats = [{"name": "CarPaint"}, {"name": "Glass"}, {"name": "Tyre"}, dict(name="Headlight", **lit),
            dict(name="BrakeLight", **lit)]
    return {"asset": {"version": "2.0"}, "scene": 0, "scenes": [{"nodes": [0]}], "nodes": nodes,
            "meshes": [{"name": "Body", "primitives": [{"attributes": {"POSITION": 0, "NORMAL": 0}}]}],
            "materials": mats, "accessors": [{"count": 3, "type": "VEC3", "componentType": 5126}]}


def node(doc, name):
    return next(n for n in doc["nodes"] if n.get("name") == name)


def clip(doc, name):
    return next(a for a in doc["animations"] if a["name"] == name)


def drop_node(doc, name):
    """Renames the node away, which leaves every index in place."""
    node(doc, name)["name"] = name + "Gone"


def reparent(doc, child, new_parent):
    names = [n["name"] for n in doc["nodes"]]
    c = names.index(child)
    for n in doc["nodes"]:
        if c in n.get("children", []):
            n["children"].remove(c)
    node(doc, new_parent)["children"].append(c)


def unanimate(doc, clip_name, bone):
    names = [n["name"] for n in doc["nodes"]]
    a = clip(doc, clip_name)
    a["channels"] = [c for c in a["channels"] if names[c["target"]["node"]] != bone]


def lengthen(doc, clip_name, seconds):
    a = clip(doc, clip_name)
    doc["accessors"][a["samplers"][0]["input"]]["max"] = [seconds]


# (what is broken, model it starts from, file name, change, a phrase the checker must print)
BROKEN = [
    ("a missing bone", person, "pedestrian_man_a", lambda d: drop_node(d, "LeftToes"), "bone LeftToes missing"),
    ("a bone on the wrong parent", person, "pedestrian_man_a", lambda d: reparent(d, "LeftHand", "Chest"),
     "bone LeftHand is not a child of LeftLowerArm"),
    ("two skins", person, "pedestrian_man_a", lambda d: d["skins"].append(copy.deepcopy(d["skins"][0])),
     "2 skins"),
    ("an unskinned body", person, "pedestrian_man_a", lambda d: node(d, "Body").pop("skin"), "Body is not skinned"),
    ("a missing clip", person, "pedestrian_man_a", lambda d: clip(d, "GetIn").update(name="GetIntoCar"),
     "clip GetIn missing"),
    ("a clip of the wrong length", person, "pedestrian_man_a", lambda d: lengthen(d, "Walk", 1.5),
     "clip Walk lasts 1.50 s (want 1.00)"),
    ("a clip that leaves a bone out", person, "pedestrian_man_a", lambda d: unanimate(d, "Wave", "Head"),
     "clip Wave leaves Head unanimated"),
    ("a stepped clip", person, "pedestrian_man_a",
     lambda d: clip(d, "Idle")["samplers"][0].update(interpolation="STEP"), "clip Idle is not LINEAR"),
    ("a person without skin", person, "pedestrian_man_a", lambda d: d["materials"].pop(0), "material Skin missing"),
    ("a missing wheel", car, "car_sedan", lambda d: drop_node(d, "WheelRearLeft"), "node WheelRearLeft missing"),
    ("an unlit lamp", car, "car_sedan", lambda d: d["materials"][3].pop("emissiveFactor"),
     "lamp material Headlight is not emissive"),
    ("a mesh without normals", car, "car_sedan",
     lambda d: d["meshes"][0]["primitives"][0]["attributes"].pop("NORMAL"), "mesh Body has no normals"),
    ("a root named after another file", car, "car_taxi", lambda d: None, "roots are ['CarSedan'] (want [CarTaxi])"),
    ("a model the art page does not list", car, "car_limousine", lambda d: None, "not listed in docs/ART.md"),
]


class CheckModels(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.addCleanup(self.dir.cleanup)

    def write(self, name, doc):
        path = os.path.join(self.dir.name, name + ".glb")
        with open(path, "wb") as f:
            f.write(glb(doc))
        return path

    def run_checker(self, *paths):
        return subprocess.run([sys.executable, os.path.join(ROOT, "tools", "art", "check_models.py"), *paths],
                              capture_output=True, text=True)

    def test_sound_models_pass(self):
        r = self.run_checker(self.write("pedestrian_man_a", person()), self.write("car_sedan", car()))
        self.assertEqual(r.returncode, 0, r.stdout)
        self.assertIn("2 models checked, 0 with problems", r.stdout)

    def test_each_fault_is_named(self):
        for what, make, name, change, phrase in BROKEN:
            with self.subTest(what):
                doc = make()
                change(doc)
                r = self.run_checker(self.write(name, doc))
                self.assertEqual(r.returncode, 1, r.stdout)
                self.assertIn("%s.glb: %s" % (name, phrase), r.stdout)

    def test_one_bad_model_among_good_ones_fails_the_run(self):
        bad = car()
        drop_node(bad, "BrakeLights")
        r = self.run_checker(self.write("pedestrian_man_a", person()), self.write("car_suv", bad))
        self.assertEqual(r.returncode, 1)
        self.assertIn("2 models checked, 1 with problems", r.stdout)

    def test_a_file_that_is_not_gltf_is_reported(self):
        path = os.path.join(self.dir.name, "bench.glb")
        with open(path, "wb") as f:
            f.write(b"PNG not a model")
        r = self.run_checker(path)
        self.assertEqual(r.returncode, 1)
        self.assertIn("cannot be read", r.stdout)


if __name__ == "__main__":
    unittest.main()
