#!/usr/bin/env python3
"""Writes assets/scenes/test_city.json: a 4x4 grid of junctions 50 m apart
(nine blocks with pavements and buildings), traffic lanes with lights at
every junction, the rickshaw, the on-foot player, two walkers and a route
target. Also writes the walkers' state machine under assets/characters/.

Traffic keeps to the left. Lanes run from a junction's exit to the next
junction's stop line; connectors through a junction go straight, turn left,
or turn right where no oncoming approach exists (so a green never crosses
another green)."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from scene_writer import Scene, comp, material, write_json  # noqa: E402

N = 4            # junctions per side
SPACING = 50.0   # metres between junction centres
ROAD_HALF = 5.0  # half road width
LANE = 2.5       # lane centre from the road's middle
STOP = 6.5       # stop line from the junction centre
PAVEMENT = 3.0
DIRS = {"N": (0, 1), "S": (0, -1), "E": (1, 0), "W": (-1, 0)}


def left_of(d):
    # Left-handed axes, +Y up: the left of +Z is -X, the left of +X is +Z.
    dx, dz = d
    return (-dz, dx)


def lane_point(cx, cz, d, along):
    """A point of the lane heading d, `along` metres from junction (cx, cz)."""
    lx, lz = left_of(d)
    return [round(cx + d[0] * along + lx * LANE, 3), 0.0, round(cz + d[1] * along + lz * LANE, 3)]


def junction(i, j):
    return (i * SPACING, j * SPACING)


def inside(i, j):
    return 0 <= i < N and 0 <= j < N


def animator_controller():
    floats = ["Walk", "Turn", "Run", "JumpHeight", "JumpForward", "AngleDeltaRad"]
    bools = ["OnGround", "CanMove", "Jumping", "Interacting"]
    return {
        "parameters": [{"name": n, "type": "Float"} for n in floats] +
                      [{"name": n, "type": "Bool"} for n in bools],
        "defaultState": "Grounded",
        # Standing is Idle, moving is Walk: the controller sets "Walk" to 1 while it moves.
        "states": [{"name": "Grounded", "clip": "Idle", "length": 4, "loop": True},
                   {"name": "Walking", "clip": "Walk", "length": 1, "loop": True},
                   {"name": "Jump", "clip": "Idle", "length": 0.8, "loop": False},
                   {"name": "Land", "clip": "Idle", "length": 0.3, "loop": False},
                   {"name": "RunLand", "clip": "Walk", "length": 0.3, "loop": False}],
        "transitions": [{"from": "Grounded", "to": "Walking", "duration": 0.25, "fixedDuration": True,
                         "conditions": [{"parameter": "Walk", "mode": "Greater", "threshold": 0.5}]},
                        {"from": "Walking", "to": "Grounded", "duration": 0.25, "fixedDuration": True,
                         "conditions": [{"parameter": "Walk", "mode": "Less", "threshold": 0.5}]},
                        {"from": "Land", "to": "Grounded", "hasExitTime": True, "exitTime": 1, "duration": 0.1},
                        {"from": "RunLand", "to": "Grounded", "hasExitTime": True, "exitTime": 1, "duration": 0.1}],
    }


GROUNDER = {"new": "Grounder", "fields": {
    "GroundCheckOffset": [[0.15, 0, 0.15], [-0.15, 0, 0.15], [0.15, 0, -0.15], [-0.15, 0, -0.15]]}}


def character(s, name, position, model, player=False, target=None):
    fields = dict(UseRootMotion=False, m_Grounder=GROUNDER, GroundMask=["Ground"], ForwardMask=["Default"],
                  ForwarCastHeight=0.5, ForwarCastDistance=0.6)
    comps = [comp("Rigidbody", mass=60),
             comp("CapsuleCollider", center=[0, 0.9, 0], radius=0.3, height=1.8),
             comp("Animator", controller={"asset": "characters/walker.animator.json"}),
             comp("CharacterController", **fields)]
    if player:
        comps.append(comp("ControllerInputManager"))
    else:
        comps.append(comp("AIController", StoppingDistance=2))
    s.obj(name, tag="Player" if player else None, layer="Character", position=position, components=comps)
    # The person's origin is between the feet, as the object's is; the Animator above poses it.
    s.obj("Model", name, components=[comp("MeshRenderer", model={"asset": "models/%s.glb" % model})])
    if not player:
        s.obj("Agent", name, components=[comp("NavMeshAgent", speed=1.6, radius=0.35, height=1.8)])
    return name


# Building models: footprint across and deep, and height, from docs/ART.md.
BUILDINGS = [("building_apartment_a", 12, 12, 16), ("building_shop_c", 12, 10, 9.6),
             ("building_apartment_b", 14, 12, 22.4), ("building_shop_b", 10, 10, 9.6)]


def make_test_city():
    s = Scene("TestCity")
    # First: behaviours register with these as they are enabled.
    s.obj("GameManager", components=[comp("GameManager")])
    s.obj("CameraManager", components=[comp("CameraManager")])
    span = (N - 1) * SPACING
    mid = span / 2
    s.obj("Navigation", components=[comp("NavMeshSurface", walkableLayers=["Ground"], obstacleLayers=["Default"])])
    s.obj("Ground", layer="Ground", position=[mid, -0.5, mid], components=[
        comp("BoxCollider", size=[span + 40, 1, span + 40]),
        comp("MeshRenderer", mesh="Box", material=material((0.33, 0.33, 0.36, 1)))])

    # Blocks: a raised pavement all round, a building inside it.
    s.obj("Blocks")
    for i in range(N - 1):
        for j in range(N - 1):
            cx, cz = (i + 0.5) * SPACING, (j + 0.5) * SPACING
            size = SPACING - 2 * ROAD_HALF
            inner = size - 2 * PAVEMENT
            h = 10 + 4 * ((i + 2 * j) % 3)
            name = "Block%d%d" % (i, j)
            s.obj(name, "Blocks", position=[cx, 0, cz])
            s.obj("Pavement", "Blocks/" + name, layer="Ground", position=[0, 0.075, 0], components=[
                comp("BoxCollider", size=[size, 0.15, size]),
                comp("MeshRenderer", mesh="Box", material=material((0.6, 0.6, 0.6, 1)))])
            s.obj("Building", "Blocks/" + name, position=[0, h / 2 + 0.15, 0], scale=[inner, h, inner],
                  components=[comp("BoxCollider")])
            # The model fills the block's box, its front to the road on the block's south side.
            kind, mx, mz, mh = BUILDINGS[(i + 2 * j) % len(BUILDINGS)]
            s.obj("BuildingModel", "Blocks/" + name, position=[0, 0.15, 0], rotation=[0, 180, 0],
                  scale=[round(inner / mx, 3), round(h / mh, 3), round(inner / mz, 3)],
                  components=[comp("MeshRenderer", model={"asset": "models/%s.glb" % kind})])

    # Lights: per junction one for the north-south approaches (phase 0), one for east-west (phase 1).
    s.obj("Junctions")
    lights = {}
    for i in range(N):
        for j in range(N):
            cx, cz = junction(i, j)
            jn = "J%d%d" % (i, j)
            s.obj(jn, "Junctions", position=[cx, 0, cz])
            for axis, phase, offset in (("NS", 0, [ROAD_HALF + 0.8, 0, ROAD_HALF + 0.8]),
                                        ("EW", 1, [-ROAD_HALF - 0.8, 0, -ROAD_HALF - 0.8])):
                path = s.obj("Light" + axis, "Junctions/" + jn, position=offset)
                lamps = {}
                for k, (lamp, colour) in enumerate((("Red", (1, 0.1, 0.1, 1)), ("Yellow", (1, 0.85, 0.1, 1)),
                                                    ("Green", (0.1, 0.9, 0.2, 1)))):
                    lamps[lamp] = s.obj(lamp, path, position=[0, 4.2 - 0.45 * k, 0], scale=[0.35, 0.35, 0.35],
                                        components=[comp("MeshRenderer", mesh="Sphere", material=material(colour))])
                s.comp(path, "TrafficLight", phase=phase, redLamp=s.ref(lamps["Red"]),
                       yellowLamp=s.ref(lamps["Yellow"]), greenLamp=s.ref(lamps["Green"]))
                lights[(i, j, axis)] = path

    # Lanes between neighbouring junctions, then the connectors through each junction.
    s.obj("Lanes")
    roads = {}
    for i in range(N):
        for j in range(N):
            for dn, d in DIRS.items():
                ni, nj = i + d[0], j + d[1]
                if not inside(ni, nj):
                    continue
                a, b = junction(i, j), junction(ni, nj)
                name = "Road_%d%d_%s" % (i, j, dn)
                pts = [lane_point(a[0], a[1], d, STOP), lane_point(b[0], b[1], d, -STOP)]
                axis = "NS" if dn in "NS" else "EW"
                roads[(i, j, dn)] = s.obj(name, "Lanes", components=[
                    comp("TrafficLane", points=pts, light=s.ref(lights[(ni, nj, axis)]))])
    nexts = {k: [] for k in roads}
    turns = {"N": ("W", "E"), "S": ("E", "W"), "E": ("N", "S"), "W": ("S", "N")}  # (left, right)
    opposite = {"N": "S", "S": "N", "E": "W", "W": "E"}
    for (i, j, dn), lane in roads.items():
        d = DIRS[dn]
        ti, tj = i + d[0], j + d[1]  # the junction this lane arrives at
        cx, cz = junction(ti, tj)
        # Oncoming traffic arrives from the junction beyond ours, heading the other way.
        oncoming = (ti + d[0], tj + d[1], opposite[dn]) in roads
        options = [dn, turns[dn][0]] + ([] if oncoming else [turns[dn][1]])
        for out in options:
            if (ti, tj, out) not in roads:
                continue
            o = DIRS[out]
            start = lane_point(cx, cz, d, -STOP)
            end = lane_point(cx, cz, o, STOP)
            if out == dn:
                pts = [start, end]
            else:
                # Quadratic curve through the corner where the two lane lines meet.
                corner = [start[0] + d[0] * abs((end[0] - start[0]) * d[0] + (end[2] - start[2]) * d[1]), 0.0,
                          start[2] + d[1] * abs((end[0] - start[0]) * d[0] + (end[2] - start[2]) * d[1])]
                pts = []
                for k in range(7):
                    t = k / 6
                    pts.append([round((1 - t) ** 2 * start[q] + 2 * (1 - t) * t * corner[q] + t * t * end[q], 3)
                                for q in range(3)])
            name = "Via_%d%d_%s%s" % (ti, tj, dn, out)
            via = s.obj(name, "Lanes", components=[
                comp("TrafficLane", points=pts, spawn=False, speedLimit=7 if out != dn else 11,
                     next=[s.ref(roads[(ti, tj, out)])])])
            nexts[(i, j, dn)].append(s.ref(via))
    for key, refs in nexts.items():
        s.set_fields(roads[key], "TrafficLane", next=refs)

    # Car templates for the pool (inactive; the kit copies them).
    s.obj("CarTemplates")
    # Car kinds of the pool, with their sizes (length, width, height) from docs/ART.md.
    for k, (kind, (length, width, height)) in enumerate([("car_hatchback", (3.7, 1.6, 1.5)),
                                                         ("car_taxi", (4.2, 1.7, 1.6)), ("car_sedan", (4.4, 1.7, 1.45))]):
        car = s.obj("Car%d" % (k + 1), "CarTemplates", active=False, tag="Car", layer="Traffic", components=[
            comp("BoxCollider", center=[0, height / 2, 0], size=[width, height, length]), comp("TrafficCar")])
        s.obj("Body", car, components=[comp("MeshRenderer", model={"asset": "models/%s.glb" % kind})])

    # The rickshaw waits on the lane heading north out of junction (1, 0).
    start = lane_point(SPACING, 0, DIRS["N"], 12)
    s.obj("Rikshaw", tag="Player", layer="Vehicle", position=[start[0], 0.3, start[2]], components=[
        comp("Rigidbody", mass=400, centerOfMass=[0, 0.35, 0.1], angularDrag=0.5),
        comp("BoxCollider", center=[0, 0.95, 0], size=[1.3, 0.9, 2.4]),
        comp("VehicleController")])
    s.obj("Body", "Rikshaw", position=[0, 1.05, 0], scale=[1.3, 1.1, 2.4],
          components=[comp("MeshRenderer", mesh="Box", material=material((0.1, 0.55, 0.2, 1)))])
    s.obj("Camera", tag="MainCamera", position=[start[0], 3, start[2] - 7], rotation=[12, 0, 0], components=[
        comp("Camera", fieldOfView=60), comp("AudioListener"), comp("ChaseCamera", target=s.ref("Rikshaw")),
        # Idle while no virtual camera is live, so the chase camera shows.
        comp("VirtualCameraBrain")])

    # On the pavement west of the start road; one walker on the same side, one across the road.
    character(s, "Player", [SPACING - ROAD_HALF - 1.5, 0.15, 25], "driver_female", player=True)
    character(s, "Walker1", [SPACING - ROAD_HALF - 1.5, 0.15, 40], "pedestrian_man_a")
    character(s, "Walker2", [SPACING + ROAD_HALF + 1.5, 0.15, 33], "pedestrian_woman_b")

    s.set_fields("GameManager", "GameManager", Player=s.ref("Player"), Rikshaw=s.ref("Rikshaw"))
    s.set_fields("CameraManager", "CameraManager", CameraBrain=s.ref("Camera"))
    s.obj("Traffic", components=[comp("TrafficStarter", NumberOfVehicles=30,
                                      VehiclePool=[s.ref("CarTemplates/Car%d" % (k + 1)) for k in range(3)],
                                      MinDistanceToAdd=30, DistanceToRemove=110, YellowLightTime=3,
                                      GreenLightTime=10)])
    s.obj("PathManager", components=[comp("PathManager", m_PlayerNode=s.ref("Rikshaw"), pathOffset=0.3, pathWidth=2,
                                          pathMaterial=material((0.1, 0.6, 1, 0.8)), textreMode="Tile")])
    s.obj("Minimap", components=[comp("LineRenderer", startWidth=4, endWidth=4),
                                 comp("Minimap", NavObj=s.ref("Rikshaw"))])
    # The target: the far side of the block north-east of the start, beside the road.
    tx, tz = lane_point(2 * SPACING, SPACING, DIRS["S"], 20)[0], lane_point(2 * SPACING, SPACING, DIRS["S"], 20)[2]
    s.obj("RouteTarget", position=[tx, 0, tz], components=[comp("PathTarget")])
    return s


def generate(root=None):
    write_json(root, "assets/characters/walker.animator.json", animator_controller())
    make_test_city().write(root, "assets/scenes/test_city.json")


if __name__ == "__main__":
    generate()
