"""Roads and street furniture: blender --background --python tools/art/make_street.py -- OUT_DIR [--preview]

Road pieces (asphalt top at y = 0, pieces run along z), pavements (top at
y = 0.15), street and traffic lights, trees, benches, the fuel station and
barriers. Sizes and node names: docs/ART.md."""

import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import artlib as A  # noqa: E402
import palette as P  # noqa: E402

PAVE_Y = 0.15


def finish(root_name, out, yaw=35, pitch=30):
    fn = "".join("_" + c.lower() if c.isupper() else c for c in root_name).lstrip("_")
    A.export(os.path.join(out, fn + ".glb"))
    if "--preview" in A.script_args():
        A.preview(os.path.join(A.BUILD_TMP, fn + ".png"), yaw=yaw, pitch=pitch)


def road_mats():
    return dict(asphalt=A.material("Asphalt", P.ASPHALT, rough=0.95),
                white=A.material("MarkingWhite", P.MARKING_WHITE, rough=0.8),
                yellow=A.material("MarkingYellow", P.MARKING_YELLOW, rough=0.8))


def slab(mb, x0, x1, z0, z1, y0, y1, mat, side=None):
    mb.box(((x0 + x1) / 2, (y0 + y1) / 2, (z0 + z1) / 2), (x1 - x0, y1 - y0, z1 - z0), mat,
           mats={k: side for k in ("+x", "-x", "+z", "-z")} if side else None, skip=("-y",))


def mark(mb, x0, x1, z0, z1, mat):
    """A painted mark lying on the asphalt."""
    y = 0.004
    mb.poly([(x0, y, z1), (x1, y, z1), (x1, y, z0), (x0, y, z0)], mat, tile=1.0)


def road(name, width, length, kind, out):
    A.reset()
    M = road_mats()
    root = A.empty(name)
    mb = A.MeshBuilder()
    hw, hl = width / 2, length / 2
    slab(mb, -hw, hw, -hl, hl, -0.2, 0.0, M["asphalt"])
    main = width > 10
    if kind in ("straight", "crossing"):
        # Edge lines, lane dashes, the centre line.
        for s in (1, -1):
            mark(mb, s * (hw - 0.35) - 0.075, s * (hw - 0.35) + 0.075, -hl, hl, M["white"])
        if main:
            for s in (1, -1):
                mark(mb, s * 0.08 - 0.06, s * 0.08 + 0.06, -hl, hl, M["yellow"])
            for s in (1, -1):
                for zc in (-hl / 2, hl / 2):
                    if kind == "crossing" and abs(zc) < 3.5:
                        continue
                    mark(mb, s * 3.5 - 0.07, s * 3.5 + 0.07, zc - 1.5, zc + 1.5, M["white"])
        else:
            for zc in (-hl / 2, hl / 2):
                if kind == "crossing":
                    continue
                mark(mb, -0.07, 0.07, zc - 1.5, zc + 1.5, M["white"])
    if kind == "crossing":
        # Zebra bars across the road and the stop lines before them (traffic keeps left:
        # the lane heading +z is on +x).
        x = -hw + 0.6
        while x + 0.5 <= hw - 0.5:
            mark(mb, x, x + 0.5, -1.5, 1.5, M["white"])
            x += 1.0
        mark(mb, 0.2, hw - 0.35, -2.5, -2.2, M["white"])
        mark(mb, -(hw - 0.35), -0.2, 2.2, 2.5, M["white"])
    mb.build(name + "Surface", root)
    finish(name, out)


def roundabout(out):
    A.reset()
    M = road_mats()
    root = A.empty("RoadRoundabout")
    mb = A.MeshBuilder()
    slab(mb, -15, 15, -15, 15, -0.2, 0.0, M["asphalt"])
    n = 24
    for i in range(n):
        a0, a1 = 2 * math.pi * i / n, 2 * math.pi * (i + 0.5) / n
        pts = []
        for a, r in ((a0, 10.4), (a1, 10.4), (a1, 10.6), (a0, 10.6)):
            pts.append((r * math.cos(a), 0.004, r * math.sin(a)))
        mb.poly(pts, M["white"], away=(0, -1, 0))
    # The island: painted kerb, grass, a fountain.
    kd = A.material("KerbDark", P.KERB_DARK, rough=0.8)
    ky = A.material("KerbYellow", P.KERB_YELLOW, rough=0.7)
    grass = A.material("Grass", P.GRASS, rough=1.0)
    stone = A.material("Stone", P.TEMPLE_STONE, rough=0.8)
    water = A.material("Water", P.WATER, rough=0.1)
    segs = 32
    for i in range(segs):
        a0, a1 = 2 * math.pi * i / segs, 2 * math.pi * (i + 1) / segs
        o = [(7 * math.cos(a), 7 * math.sin(a)) for a in (a0, a1)]
        inn = [(6.7 * math.cos(a), 6.7 * math.sin(a)) for a in (a0, a1)]
        mb.extrude([o[0], o[1], inn[1], inn[0]], "y", 0, 0.22, kd if i % 2 else ky)
    outline = [(6.7 * math.cos(2 * math.pi * i / segs), 6.7 * math.sin(2 * math.pi * i / segs)) for i in range(segs)]
    mb.extrude(outline, "y", 0, 0.2, grass)
    mb.cyl((0, 0.2, 0), (0, 0.6, 0), 2.4, stone, n=16)
    mb.cyl((0, 0.6, 0), (0, 0.61, 0), 2.1, water, n=16, caps=True)
    mb.cyl((0, 0.6, 0), (0, 1.6, 0), 0.35, stone, n=8)
    mb.cyl((0, 1.6, 0), (0, 1.8, 0), 0.9, stone, n=12)
    mb.cyl((0, 1.8, 0), (0, 2.4, 0), 0.12, water, n=6, r1=0.02)
    mb.build("RoundaboutSurface", root)
    finish("RoadRoundabout", out)


def pavement(name, size_x, size_z, kerbs, out):
    """Paving at y 0.15 with painted kerb stones on the sides in `kerbs` (+x, -x, +z, -z)."""
    A.reset()
    root = A.empty(name)
    mb = A.MeshBuilder()
    pave = A.material("Pavement", P.PAVEMENT, rough=0.9)
    joint = A.material("PavementJoint", P.PAVEMENT_DARK, rough=0.9)
    kd = A.material("KerbDark", P.KERB_DARK, rough=0.8)
    kl = A.material("KerbLight", P.KERB_LIGHT, rough=0.7)
    hx, hz = size_x / 2, size_z / 2
    slab(mb, -hx, hx, -hz, hz, -0.1, PAVE_Y, pave, side=joint)
    # Joints between slabs, one every metre.
    for k in range(1, int(size_z)):
        z = -hz + k
        mb.poly([(-hx, PAVE_Y + 0.003, z + 0.02), (hx, PAVE_Y + 0.003, z + 0.02), (hx, PAVE_Y + 0.003, z - 0.02),
                 (-hx, PAVE_Y + 0.003, z - 0.02)], joint, tile=1.0)
    for side in kerbs:
        along = size_z if side in ("+x", "-x") else size_x
        n = int(round(along))
        for k in range(n):
            t0, t1 = -along / 2 + k * along / n, -along / 2 + (k + 1) * along / n
            m = kd if k % 2 else kl
            if side == "+x":
                mb.box((hx - 0.1, PAVE_Y / 2 - 0.02, (t0 + t1) / 2), (0.2, PAVE_Y + 0.06, t1 - t0), m)
            elif side == "-x":
                mb.box((-hx + 0.1, PAVE_Y / 2 - 0.02, (t0 + t1) / 2), (0.2, PAVE_Y + 0.06, t1 - t0), m)
            elif side == "+z":
                mb.box(((t0 + t1) / 2, PAVE_Y / 2 - 0.02, hz - 0.1), (t1 - t0, PAVE_Y + 0.06, 0.2), m)
            else:
                mb.box(((t0 + t1) / 2, PAVE_Y / 2 - 0.02, -hz + 0.1), (t1 - t0, PAVE_Y + 0.06, 0.2), m)
    mb.build(name + "Surface", root)
    finish(name, out)


def park(out):
    A.reset()
    root = A.empty("ParkGrass")
    mb = A.MeshBuilder()
    grass = A.material("Grass", P.GRASS, rough=1.0)
    dark = A.material("GrassDark", P.GRASS_DARK, rough=1.0)
    dirt = A.material("Dirt", P.DIRT, rough=1.0)
    slab(mb, -5, 5, -5, 5, -0.1, 0.05, grass, side=dark)
    # A dirt footpath across, and a few darker patches.
    mb.poly([(-0.7, 0.053, 5), (0.7, 0.053, 5), (0.7, 0.053, -5), (-0.7, 0.053, -5)], dirt, tile=1.0)
    for x, z, r in ((-3, -2.5, 1.2), (3.2, 1.5, 1.0), (-2.8, 3, 0.8), (2.5, -3.5, 0.9)):
        pts = [(x + r * math.cos(2 * math.pi * i / 7), 0.052, z - r * math.sin(2 * math.pi * i / 7)) for i in range(7)]
        mb.poly(pts, dark, tile=1.0)
    mb.build("ParkGrassSurface", root)
    finish("ParkGrass", out)


def street_light(out):
    A.reset()
    root = A.empty("StreetLight")
    pole = A.material("Pole", P.POLE, rough=0.6)
    lamp = A.material("LampLight", P.LAMP, emissive=P.LAMP, rough=0.3)
    mb = A.MeshBuilder()
    mb.cyl((0, 0, 0), (0, 0.5, 0), 0.16, pole, n=8)
    mb.cyl((0, 0.5, 0), (0, 7.6, 0), 0.09, pole, n=8, r1=0.06)
    mb.cyl((0, 7.4, 0), (0, 7.6, 1.9), 0.045, pole, n=6)
    mb.box((0, 7.62, 1.95), (0.34, 0.12, 0.6), pole)
    mb.build("Pole", root)
    lm = A.MeshBuilder()
    lm.box((0, 7.55, 1.95), (0.28, 0.02, 0.5), lamp)
    lm.build("Lamp", root)
    finish("StreetLight", out, pitch=10)


def traffic_light(out):
    A.reset()
    root = A.empty("TrafficLight")
    pole = A.material("Pole", P.POLE, rough=0.6)
    housing = A.material("Housing", P.DARK, rough=0.7)
    lens = A.material("LensOff", P.LENS_OFF, rough=0.4)
    stripe = A.material("PoleStripe", P.MARKING_YELLOW, rough=0.6)
    mb = A.MeshBuilder()
    mb.cyl((0, 0, 0), (0, 3.0, 0), 0.07, pole, n=8)
    for y in (0.3, 0.9):
        mb.cyl((0, y, 0), (0, y + 0.3, 0), 0.075, stripe, n=8)
    mb.box((0, 3.45, 0.05), (0.36, 1.0, 0.28), housing)
    mb.box((0, 3.45, 0.05), (0.5, 1.14, 0.04), housing)
    for y in (3.75, 3.45, 3.15):
        mb.cyl((0, y, 0.19), (0, y, 0.2), 0.11, lens, n=12)
        # Visor over each lamp.
        mb.box((0, y + 0.12, 0.28), (0.26, 0.02, 0.16), housing)
    mb.build("Pole", root)
    for nm, y, col in (("LampRed", 3.75, P.LAMP_RED), ("LampYellow", 3.45, P.LAMP_YELLOW),
                       ("LampGreen", 3.15, P.LAMP_GREEN)):
        lm = A.MeshBuilder()
        lm.cyl((0, 0, 0.005), (0, 0, 0.015), 0.1, A.material(nm, col, emissive=col, rough=0.3), n=12)
        lm.build(nm, root, frame=A.xf((0, y, 0.2)), local=True)
    finish("TrafficLight", out, pitch=10)


def tree(name, out, kind):
    A.reset()
    root = A.empty(name)
    bark = A.material("Bark", P.BARK, rough=1.0)
    mb = A.MeshBuilder()
    if kind == "neem":
        leaf = A.material("Leaves", P.LEAF, rough=1.0)
        dark = A.material("LeavesDark", P.LEAF_DARK, rough=1.0)
        mb.cyl((0, 0, 0), (0, 3.2, 0), 0.25, bark, n=7, r1=0.16)
        mb.cyl((0, 2.6, 0), (0.9, 3.8, 0.3), 0.1, bark, n=5)
        for (x, y, z, r), m in (((0, 4.6, 0, 2.2), leaf), ((1.3, 4.0, 0.5, 1.5), dark), ((-1.2, 4.2, -0.4, 1.6), dark),
                                ((0.2, 5.6, -0.3, 1.4), leaf)):
            mb.sphere((x, y, z), (r, r * 0.8, r), m, segs=7, rings=5, smooth=False)
    elif kind == "gulmohar":
        leaf = A.material("Leaves", P.FLAME_TREE, rough=1.0)
        green = A.material("LeavesGreen", P.LEAF_LIGHT, rough=1.0)
        mb.cyl((0, 0, 0), (0, 2.8, 0), 0.22, bark, n=7, r1=0.14)
        for a in (0, 120, 240):
            t = math.radians(a)
            mb.cyl((0, 2.5, 0), (1.6 * math.cos(t), 3.6, 1.6 * math.sin(t)), 0.09, bark, n=5)
        mb.sphere((0, 4.0, 0), (3.2, 0.9, 3.2), leaf, segs=9, rings=4, smooth=False)
        mb.sphere((0.8, 3.7, -0.6), (2.0, 0.6, 2.0), green, segs=7, rings=4, smooth=False)
    elif kind == "palm":
        leaf = A.material("Leaves", P.PALM_LEAF, rough=1.0)
        pts = [(0.04 * i * i * 0.06, 0.8 * i, 0) for i in range(9)]
        for i in range(8):
            mb.cyl(pts[i], pts[i + 1], 0.2 - 0.01 * i, bark, n=6, r1=0.19 - 0.01 * i)
        top = pts[-1]
        for k in range(8):
            t = 2 * math.pi * k / 8
            d = (math.cos(t), 0, math.sin(t))
            tip = (top[0] + 2.6 * d[0], top[1] - 1.0, top[2] + 2.6 * d[2])
            mid = (top[0] + 1.4 * d[0], top[1] + 0.4, top[2] + 1.4 * d[2])
            side = (-d[2] * 0.45, 0, d[0] * 0.45)
            for a, b in ((top, mid), (mid, tip)):
                w = 1.0 if a is top else 0.6
                quad = [a, (b[0] + side[0] * w, b[1], b[2] + side[2] * w), b,
                        (b[0] - side[0] * w, b[1], b[2] - side[2] * w)]
                mb.poly([quad[0], quad[1], quad[2]], leaf)
                mb.poly([quad[0], quad[2], quad[1]], leaf)
                mb.poly([quad[0], quad[2], quad[3]], leaf)
                mb.poly([quad[0], quad[3], quad[2]], leaf)
        mb.sphere(top, 0.35, A.material("Coconut", P.BARK, rough=0.8), segs=6, rings=4, smooth=False)
    else:  # bush
        leaf = A.material("Leaves", P.LEAF_DARK, rough=1.0)
        light = A.material("LeavesLight", P.LEAF_LIGHT, rough=1.0)
        for (x, y, z, r), m in (((0, 0.5, 0, 0.7), leaf), ((0.5, 0.45, 0.2, 0.5), light), ((-0.45, 0.4, -0.1, 0.55), leaf)):
            mb.sphere((x, y, z), (r, r * 0.8, r), m, segs=7, rings=4, smooth=False)
    mb.build(name + "Mesh", root)
    finish(name, out, pitch=12)


def bench(out):
    A.reset()
    root = A.empty("Bench")
    wood = A.material("Wood", P.WOOD, rough=0.9)
    metal = A.material("Metal", P.METAL, rough=0.5)
    mb = A.MeshBuilder()
    for x in (-0.75, 0.75):
        mb.box((x, 0.22, 0), (0.06, 0.44, 0.45), metal)
        mb.box((x, 0.65, -0.22), (0.06, 0.45, 0.05), metal)
    for z in (-0.15, 0.0, 0.15):
        mb.box((0, 0.45, z), (1.8, 0.04, 0.12), wood)
    for y in (0.62, 0.78):
        mb.box((0, y, -0.24), (1.8, 0.12, 0.04), wood)
    mb.build("BenchMesh", root)
    A.empty("SeatPointLeft", root, (0.45, 0.47, 0.02))
    A.empty("SeatPointRight", root, (-0.45, 0.47, 0.02))
    finish("Bench", out, pitch=20)


def barrier(out):
    A.reset()
    root = A.empty("Barrier")
    conc = A.material("Concrete", P.CONCRETE, rough=0.9)
    red = A.material("BarrierRed", P.SIGN_RED, rough=0.7)
    white = A.material("BarrierWhite", P.MARKING_WHITE, rough=0.7)
    mb = A.MeshBuilder()
    outline = [(0.3, 0), (0.3, 0.08), (0.12, 0.3), (0.08, 0.8), (-0.08, 0.8), (-0.12, 0.3), (-0.3, 0.08), (-0.3, 0)]
    mb.extrude(outline, "z", -1.0, 1.0, conc)
    for k in range(4):
        m = red if k % 2 == 0 else white
        z0 = -1.0 + k * 0.5
        for s in (1, -1):
            mb.poly([(s * 0.101, 0.45, z0), (s * 0.101, 0.45, z0 + 0.5), (s * 0.086, 0.75, z0 + 0.5),
                     (s * 0.086, 0.75, z0)], m, away=(0, 0.6, z0 + 0.25))
    mb.build("BarrierMesh", root)
    finish("Barrier", out, pitch=20)


def dustbin(out):
    A.reset()
    root = A.empty("Dustbin")
    green = A.material("BinGreen", P.AWNING_GREEN, rough=0.6)
    mb = A.MeshBuilder()
    mb.cyl((0, 0, 0), (0, 0.9, 0), 0.28, green, n=10, r1=0.32)
    mb.cyl((0, 0.9, 0), (0, 0.97, 0), 0.34, A.material("BinLid", P.DARK, rough=0.6), n=10)
    mb.build("DustbinMesh", root)
    finish("Dustbin", out, pitch=20)


def fuel_station(out):
    A.reset()
    root = A.empty("FuelStation")
    red = A.material("BrandRed", P.SIGN_RED, rough=0.5)
    yellow = A.material("BrandYellow", P.MARKING_YELLOW, rough=0.5)
    white = A.material("White", P.WALL_WHITE, rough=0.7)
    conc = A.material("Concrete", P.CONCRETE, rough=0.9)
    dark = A.material("Dark", P.DARK, rough=0.7)
    glass = A.material("Glass", P.WINDOW, rough=0.2, alpha=0.85)
    lamp = A.material("LampLight", P.LAMP, emissive=P.LAMP, rough=0.3)
    # Forecourt slab and the island under the canopy.
    base = A.MeshBuilder()
    slab(base, -9, 9, -11, 7, -0.1, 0.02, conc)
    base.box((0, 0.1, 0), (8.0, 0.16, 1.4), A.material("Island", P.KERB_YELLOW, rough=0.7))
    for x in (-2.2, 2.2):
        base.box((x, 0.9, 0), (0.8, 1.6, 0.5), white)
        base.box((x, 1.35, 0.26), (0.6, 0.3, 0.02), dark)
        base.box((x, 1.75, 0), (0.85, 0.14, 0.55), red)
        base.cyl((x + 0.45, 1.1, 0.1), (x + 0.7, 0.8, 0.6), 0.025, dark, n=5)  # hose
    # Kiosk behind the forecourt.
    base.box((0, 1.6, -8.5), (8, 3.2, 4), white)
    base.box((0, 1.3, -6.49), (5, 1.6, 0.02), glass)
    base.box((0, 3.3, -8.5), (8.4, 0.2, 4.4), red)
    # Price board on its pole by the road.
    base.cyl((7.5, 0, 5.5), (7.5, 5.0, 5.5), 0.12, dark, n=8)
    base.box((7.5, 5.6, 5.5), (0.2, 1.8, 2.2), red)
    A.text(base, "FUEL", (7.61, 6.05, 5.5), (0, 0, -1), (0, 1, 0), 0.55, yellow)
    A.text(base, "FUEL", (7.39, 6.05, 5.5), (0, 0, 1), (0, 1, 0), 0.55, yellow)
    base.build("Forecourt", root)
    can = A.MeshBuilder()
    for x in (-4.5, 4.5):
        for z in (-2.5, 2.5):
            can.box((x, 2.6, z), (0.4, 5.2, 0.4), white)
    can.box((0, 5.5, 0), (12, 0.6, 8), white)
    for s in (1, -1):
        can.box((0, 5.5, s * 4.01), (12.02, 0.6, 0.02), red)
        can.box((s * 6.01, 5.5, 0), (0.02, 0.6, 8.02), red)
        can.box((0, 5.28, s * 4.02), (12.04, 0.1, 0.02), yellow)
    A.text(can, "CITY FUELS", (0, 5.5, 4.03), (1, 0, 0), (0, 1, 0), 0.42, yellow)
    can.build("Canopy", root)
    lm = A.MeshBuilder()
    for x in (-3, 0, 3):
        for z in (-2, 2):
            lm.box((x, 5.19, z), (1.2, 0.02, 0.3), lamp)
    lm.build("CanopyLamps", root)
    # The rickshaw stops alongside the first pump, facing +z; the attendant waits by it.
    A.empty("RefuelPoint", root, (-2.2, 0, 2.0))
    A.empty("AttendantSpot", root, (-1.2, 0.02, 0.9), (0, 180, 0))
    finish("FuelStation", out, pitch=25)


def main():
    out = A.out_dir()
    road("RoadMainStraight", 14, 10, "straight", out)
    road("RoadMainCrossing", 14, 10, "crossing", out)
    road("RoadMainJunction", 14, 14, "junction", out)
    road("RoadSideStraight", 7, 10, "straight", out)
    road("RoadSideCrossing", 7, 10, "crossing", out)
    road("RoadSideJunction", 7, 7, "junction", out)
    roundabout(out)
    pavement("PavementStraight", 3, 10, ["+x"], out)
    pavement("PavementCorner", 3, 3, ["+x", "+z"], out)
    pavement("PavementPlain", 3, 10, [], out)
    park(out)
    street_light(out)
    traffic_light(out)
    tree("TreeNeem", out, "neem")
    tree("TreeGulmohar", out, "gulmohar")
    tree("TreePalm", out, "palm")
    tree("Bush", out, "bush")
    bench(out)
    barrier(out)
    dustbin(out)
    fuel_station(out)


main()
