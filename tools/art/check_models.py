#!/usr/bin/env python3
"""Checks every committed model against what docs/ART.md promises.

    /usr/bin/python3 tools/art/check_models.py [--table] [FILE.glb ...]

Standard library only. Exits 1 naming each model that lacks a node, bone,
clip or material the game looks up, has a clip with a channel on a missing
node, or is not listed in docs/ART.md. `--table` prints size, triangles,
nodes and clips per model (the table in docs/ART.md is made from it).
"""

import json
import os
import struct
import sys

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
MODELS = os.path.join(ROOT, "assets", "models")
DOC = os.path.join(ROOT, "docs", "ART.md")

BONES = ["Hips", "Spine", "Chest", "Neck", "Head",
         "LeftShoulder", "LeftUpperArm", "LeftLowerArm", "LeftHand",
         "RightShoulder", "RightUpperArm", "RightLowerArm", "RightHand",
         "LeftUpperLeg", "LeftLowerLeg", "LeftFoot", "LeftToes",
         "RightUpperLeg", "RightLowerLeg", "RightFoot", "RightToes"]
PARENTS = {"Spine": "Hips", "Chest": "Spine", "Neck": "Chest", "Head": "Neck",
           "LeftShoulder": "Chest", "LeftUpperArm": "LeftShoulder", "LeftLowerArm": "LeftUpperArm",
           "LeftHand": "LeftLowerArm", "RightShoulder": "Chest", "RightUpperArm": "RightShoulder",
           "RightLowerArm": "RightUpperArm", "RightHand": "RightLowerArm",
           "LeftUpperLeg": "Hips", "LeftLowerLeg": "LeftUpperLeg", "LeftFoot": "LeftLowerLeg",
           "LeftToes": "LeftFoot", "RightUpperLeg": "Hips", "RightLowerLeg": "RightUpperLeg",
           "RightFoot": "RightLowerLeg", "RightToes": "RightFoot"}
CLIPS = {"Idle": 4.0, "Walk": 1.0, "Run": 0.667, "Sit": 4.0, "Drive": 2.0, "Wave": 2.0, "Talk": 3.0,
         "GetIn": 2.5, "GetOut": 2.5}
HUMAN_MATERIALS = ["Skin", "Outfit"]

CAR_WHEELS = ["WheelFrontLeft", "WheelFrontRight", "WheelRearLeft", "WheelRearRight"]

# Per model (or model prefix): nodes and materials it must have.
CONTRACTS = {
    "rickshaw": dict(nodes=["Rickshaw", "Body", "Chassis", "Canopy", "Windscreen", "BenchSeat", "FrontSeat",
                            "FrontFork", "HandleLeft", "HandleRight", "FrontWheel", "RearLeftWheel",
                            "RearRightWheel", "Headlight", "TailLights", "DriverSeat", "PassengerSeat",
                            "PassengerSeatLeft", "PassengerSeatRight", "EntryLeft"],
                     materials=["Paint", "Canopy", "Trim", "Chrome", "Dark", "Seat", "Tyre", "Rim", "Glass",
                                "Headlight", "TailLight"],
                     single_material={"Body": "Paint"}),
    "car_": dict(nodes=["Body"] + CAR_WHEELS + ["Headlights", "BrakeLights"],
                 materials=["CarPaint", "Glass", "Tyre", "Headlight", "BrakeLight"]),
    "bus": dict(nodes=["Bus", "Body"] + CAR_WHEELS + ["Headlights", "BrakeLights"],
                materials=["CarPaint", "Glass", "Tyre", "Headlight", "BrakeLight"]),
    "truck": dict(nodes=["Truck", "Body"] + CAR_WHEELS + ["Headlights", "BrakeLights"],
                  materials=["CarPaint", "Glass", "Tyre", "Headlight", "BrakeLight"]),
    "traffic_light": dict(nodes=["TrafficLight", "LampRed", "LampYellow", "LampGreen"],
                          materials=["LampRed", "LampYellow", "LampGreen"]),
    "street_light": dict(nodes=["StreetLight", "Lamp"], materials=["LampLight"]),
    "fuel_station": dict(nodes=["FuelStation", "RefuelPoint", "AttendantSpot", "Canopy"],
                         materials=["LampLight"]),
    "bench": dict(nodes=["Bench", "SeatPointLeft", "SeatPointRight"]),
}
HUMAN_PREFIXES = ("driver_", "passenger_", "pedestrian_", "pump_attendant")


def read_glb(path):
    with open(path, "rb") as f:
        data = f.read()
    magic, version, length = struct.unpack_from("<4sII", data, 0)
    if magic != b"glTF" or version != 2 or length != len(data):
        raise ValueError("not a glTF 2.0 binary")
    off = 12
    doc, binary = None, b""
    while off < len(data):
        clen, ctype = struct.unpack_from("<I4s", data, off)
        chunk = data[off + 8: off + 8 + clen]
        if ctype == b"JSON":
            doc = json.loads(chunk.decode("utf-8"))
        elif ctype == b"BIN\x00":
            binary = chunk
        off += 8 + clen
    if doc is None:
        raise ValueError("no JSON chunk")
    return doc, binary


def accessor_max(doc, binary, index):
    acc = doc["accessors"][index]
    if "max" in acc:
        return acc["max"][0]
    raise ValueError("accessor %d has no max" % index)


def triangles(doc):
    n = 0
    for mesh in doc.get("meshes", []):
        for prim in mesh["primitives"]:
            if prim.get("mode", 4) != 4:
                continue
            if "indices" in prim:
                n += doc["accessors"][prim["indices"]]["count"] // 3
            else:
                n += doc["accessors"][prim["attributes"]["POSITION"]]["count"] // 3
    return n


def node_parents(doc):
    parents = {}
    for i, node in enumerate(doc.get("nodes", [])):
        for c in node.get("children", []):
            parents[c] = i
    return parents


def check(path, doc, binary, listed):
    """Problems of one model, as a list of lines."""
    name = os.path.splitext(os.path.basename(path))[0]
    problems = []
    nodes = doc.get("nodes", [])
    names = [n.get("name", "") for n in nodes]
    mats = [m.get("name", "") for m in doc.get("materials", [])]
    if name not in listed:
        problems.append("not listed in docs/ART.md")
    for prim_mesh in doc.get("meshes", []):
        for prim in prim_mesh["primitives"]:
            if "NORMAL" not in prim["attributes"]:
                problems.append("mesh %s has no normals" % prim_mesh.get("name"))
    scene = doc["scenes"][doc.get("scene", 0)]
    roots = [names[i] for i in scene["nodes"]]

    if name.startswith(HUMAN_PREFIXES):
        for b in BONES:
            if b not in names:
                problems.append("bone %s missing" % b)
        parents = node_parents(doc)
        for child, parent in PARENTS.items():
            if child in names and parent in names:
                p = parents.get(names.index(child))
                if p is None or names[p] != parent:
                    problems.append("bone %s is not a child of %s" % (child, parent))
        skins = doc.get("skins", [])
        if len(skins) != 1:
            problems.append("%d skins (want 1)" % len(skins))
        else:
            joints = sorted(names[j] for j in skins[0]["joints"])
            if joints != sorted(BONES):
                problems.append("skin joints differ from the skeleton: %s" % joints)
        if "Rig" not in roots or "Body" not in names:
            problems.append("want a root node Rig and a skinned node Body (roots: %s)" % roots)
        elif "skin" not in nodes[names.index("Body")]:
            problems.append("Body is not skinned")
        anims = {a.get("name"): a for a in doc.get("animations", [])}
        for clip, length in CLIPS.items():
            if clip not in anims:
                problems.append("clip %s missing" % clip)
                continue
            a = anims[clip]
            dur = max(accessor_max(doc, binary, s["input"]) for s in a["samplers"])
            if abs(dur - length) > 0.05:
                problems.append("clip %s lasts %.2f s (want %.2f)" % (clip, dur, length))
            animated = {names[c["target"]["node"]] for c in a["channels"]}
            missing = [b for b in BONES if b not in animated]
            if missing:
                problems.append("clip %s leaves %s unanimated" % (clip, ", ".join(missing)))
            for s in a["samplers"]:
                if s.get("interpolation", "LINEAR") != "LINEAR":
                    problems.append("clip %s is not LINEAR" % clip)
                    break
        for m in HUMAN_MATERIALS:
            if m not in mats:
                problems.append("material %s missing" % m)
        return problems

    want_root = "".join(part.capitalize() for part in name.split("_"))
    if roots != [want_root]:
        problems.append("roots are %s (want [%s])" % (roots, want_root))
    contract = None
    for key, c in CONTRACTS.items():
        if name == key or (key.endswith("_") and name.startswith(key)):
            contract = c
            break
    if contract:
        for n in contract.get("nodes", []):
            if n not in names:
                problems.append("node %s missing" % n)
        for m in contract.get("materials", []):
            if m not in mats:
                problems.append("material %s missing" % m)
        for node_name, mat in contract.get("single_material", {}).items():
            if node_name in names and "mesh" in nodes[names.index(node_name)]:
                prims = doc["meshes"][nodes[names.index(node_name)]["mesh"]]["primitives"]
                used = {mats[p["material"]] for p in prims if "material" in p}
                if used != {mat}:
                    problems.append("%s uses %s (want only %s)" % (node_name, sorted(used), mat))
    for m in doc.get("materials", []):
        nm = m.get("name", "")
        if nm.startswith(("Lamp", "Headlight", "TailLight", "BrakeLight")) and not any(m.get("emissiveFactor", [0])):
            problems.append("lamp material %s is not emissive" % nm)
    return problems


def main(argv):
    table = "--table" in argv
    files = [a for a in argv if a.endswith(".glb")]
    if not files:
        files = sorted(os.path.join(MODELS, f) for f in os.listdir(MODELS) if f.endswith(".glb"))
    with open(DOC, encoding="utf-8") as f:
        doc_text = f.read()
    listed = {w[:-4] for w in doc_text.replace("`", " ").replace("|", " ").split() if w.endswith(".glb")}
    bad = 0
    total_size = total_tris = 0
    rows = []
    for path in files:
        try:
            doc, binary = read_glb(path)
        except (OSError, ValueError) as e:
            print("%s: cannot be read: %s" % (path, e))
            bad += 1
            continue
        problems = check(path, doc, binary, listed)
        size = os.path.getsize(path)
        tris = triangles(doc)
        total_size += size
        total_tris += tris
        rows.append((os.path.basename(path), size, tris, len(doc.get("nodes", [])),
                     len(doc.get("animations", []))))
        for p in problems:
            print("%s: %s" % (os.path.basename(path), p))
        if problems:
            bad += 1
    if table:
        print("| model | size (KB) | triangles | nodes | clips |")
        print("| --- | ---: | ---: | ---: | ---: |")
        for r in rows:
            print("| `%s` | %.0f | %d | %d | %d |" % (r[0], r[1] / 1024, r[2], r[3], r[4]))
        print("| all %d | %.0f | %d | | |" % (len(rows), total_size / 1024, total_tris))
    print("%d models checked, %d with problems" % (len(rows), bad))
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
