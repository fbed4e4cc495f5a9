"""Buildings and landmarks: blender --background --python tools/art/make_buildings.py -- OUT_DIR [--preview]

Every building stands on its footprint centred on the origin with its street
front (door, shop, sign) facing +z. Footprints and heights: docs/ART.md."""

import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import artlib as A  # noqa: E402
import palette as P  # noqa: E402

FLOOR = 3.2


def finish(root_name, out, yaw=30, pitch=18):
    fn = "".join("_" + c.lower() if c.isupper() else c for c in root_name).lstrip("_")
    A.export(os.path.join(out, fn + ".glb"))
    if "--preview" in A.script_args():
        A.preview(os.path.join(A.BUILD_TMP, fn + ".png"), yaw=yaw, pitch=pitch)


def common():
    return dict(frame=A.material("Frame", P.FRAME, rough=0.7), window=A.material("Window", P.WINDOW, rough=0.25),
                roof=A.material("Roof", P.ROOF, rough=0.95), dark=A.material("Dark", P.DARK, rough=0.8),
                shutter=A.material("Shutter", P.SHUTTER, rough=0.6), conc=A.material("Concrete", P.CONCRETE, rough=0.9),
                tank=A.material("WaterTank", P.DARK, rough=0.7))


def windows(mb, M, w, d, y0, floors, per_front, per_side, win_w=1.2, win_h=1.4, sides=("+z", "-z", "+x", "-x"),
            sill=0.9):
    """Framed windows on each floor from height y0 up."""
    for f in range(floors):
        y = y0 + f * FLOOR + sill + win_h / 2
        for side in sides:
            n = per_front if side in ("+z", "-z") else per_side
            span = w if side in ("+z", "-z") else d
            for k in range(n):
                t = -span / 2 + span * (k + 0.5) / n
                if side == "+z":
                    c, fs, ps = (t, y, d / 2 + 0.04), (win_w + 0.2, win_h + 0.2, 0.08), (win_w, win_h, 0.1)
                elif side == "-z":
                    c, fs, ps = (t, y, -d / 2 - 0.04), (win_w + 0.2, win_h + 0.2, 0.08), (win_w, win_h, 0.1)
                elif side == "+x":
                    c, fs, ps = (w / 2 + 0.04, y, t), (0.08, win_h + 0.2, win_w + 0.2), (0.1, win_h, win_w)
                else:
                    c, fs, ps = (-w / 2 - 0.04, y, t), (0.08, win_h + 0.2, win_w + 0.2), (0.1, win_h, win_w)
                mb.box(c, fs, M["frame"])
                mb.box(c, ps, M["window"])


def shop_front(mb, M, w, d, awning, sign_text, sign_colour, letters="#ffffff", units=2):
    """Ground floor shops on the +z side: rolling shutters, awnings, a sign board."""
    aw = A.material("Awning%s" % awning.strip("#"), awning, rough=0.8)
    sc = A.material("Sign%s" % sign_colour.strip("#"), sign_colour, rough=0.6)
    lc = A.material("Letters%s" % letters.strip("#"), letters, rough=0.6)
    uw = w / units
    for u in range(units):
        x = -w / 2 + uw * (u + 0.5)
        mb.box((x, 1.25, d / 2 + 0.03), (uw - 0.6, 2.5, 0.06), M["shutter"])
        for k in range(8):
            mb.box((x, 0.2 + k * 0.3, d / 2 + 0.065), (uw - 0.62, 0.03, 0.01), M["dark"])
        # Sloping awning.
        mb.poly([(x - uw / 2 + 0.2, 2.9, d / 2), (x + uw / 2 - 0.2, 2.9, d / 2), (x + uw / 2 - 0.2, 2.6, d / 2 + 1.2),
                 (x - uw / 2 + 0.2, 2.6, d / 2 + 1.2)], aw, away=(x, 0, d / 2 + 0.6))
        mb.poly([(x - uw / 2 + 0.2, 2.9, d / 2), (x + uw / 2 - 0.2, 2.9, d / 2), (x + uw / 2 - 0.2, 2.6, d / 2 + 1.2),
                 (x - uw / 2 + 0.2, 2.6, d / 2 + 1.2)], aw, away=(x, 5, d / 2 + 0.6))
    mb.box((0, 3.35, d / 2 + 0.06), (w - 0.4, 0.7, 0.1), sc)
    A.text(mb, sign_text, (0, 3.35, d / 2 + 0.115), (1, 0, 0), (0, 1, 0), 0.45, lc)


def block(mb, w, d, h, wall, y0=0.0, parapet=True, M=None, tank=False):
    mb.box((0, y0 + h / 2, 0), (w, h, d), wall, skip=("-y",))
    if parapet:
        for s in (1, -1):
            mb.box((0, y0 + h + 0.4, s * (d / 2 - 0.1)), (w, 0.8, 0.2), wall)
            mb.box((s * (w / 2 - 0.1), y0 + h + 0.4, 0), (0.2, 0.8, d), wall)
        mb.box((0, y0 + h + 0.01, 0), (w - 0.4, 0.02, d - 0.4), M["roof"])
    if tank:
        mb.cyl((w / 4, y0 + h, -d / 4), (w / 4, y0 + h + 1.3, -d / 4), 0.6, M["tank"], n=10)
        mb.box((-w / 4, y0 + h + 1.2, -d / 4), (1.6, 2.4, 1.6), wall)


def building(name, out, w, d, floors, wall_colour, shop=None, balconies=False, tank=True, per_front=None):
    A.reset()
    M = common()
    wall = A.material("Wall", wall_colour, rough=0.9)
    root = A.empty(name)
    mb = A.MeshBuilder()
    h = floors * FLOOR
    block(mb, w, d, h, wall, M=M, tank=tank)
    mb.box((0, 0.1, 0), (w + 0.2, 0.2, d + 0.2), M["conc"])   # plinth
    pf = per_front or max(1, int(w / 3))
    ps = max(1, int(d / 3.5))
    y0 = 0.0
    if shop:
        shop_front(mb, M, w, d, *shop)
        windows(mb, M, w, d, FLOOR, floors - 1, pf, ps)
        windows(mb, M, w, d, 0, 1, pf, ps, sides=("-z", "+x", "-x"))
    else:
        windows(mb, M, w, d, 0, floors, pf, ps, sides=("-z", "+x", "-x"))
        windows(mb, M, w, d, FLOOR, floors - 1, pf, ps, sides=("+z",))
        # The front door.
        mb.box((0, 1.1, d / 2 + 0.04), (1.3, 2.2, 0.08), A.material("Door", P.WOOD, rough=0.8))
        mb.box((0, 2.35, d / 2 + 0.5), (2.0, 0.12, 1.0), M["conc"])
        for k in range(pf):
            if k == pf // 2:
                continue
            x = -w / 2 + w * (k + 0.5) / pf
            mb.box((x, 0.9 + 0.7, d / 2 + 0.04), (1.4, 1.6, 0.08), M["frame"])
            mb.box((x, 0.9 + 0.7, d / 2 + 0.04), (1.2, 1.4, 0.1), M["window"])
    # Floor bands between storeys.
    for f in range(1, floors):
        mb.box((0, f * FLOOR, 0), (w + 0.12, 0.15, d + 0.12), M["frame"])
    if balconies:
        rail = A.material("Railing", P.METAL, rough=0.5)
        for f in range(1, floors):
            for k in range(pf):
                x = -w / 2 + w * (k + 0.5) / pf
                mb.box((x, f * FLOOR + 0.05, d / 2 + 0.6), (2.0, 0.12, 1.2), M["conc"])
                mb.box((x, f * FLOOR + 0.55, d / 2 + 1.18), (2.0, 0.9, 0.05), rail)
    mb.build(name + "Mesh", root)
    finish(name, out)


def station(out):
    A.reset()
    M = common()
    red = A.material("Wall", "#b5543a", rough=0.9)
    cream = A.material("Trim", P.WALL_CREAM, rough=0.8)
    root = A.empty("LandmarkStation")
    mb = A.MeshBuilder()
    w, d = 40, 16
    block(mb, w, d, 2 * FLOOR, red, M=M)
    mb.box((0, 0.15, 0), (w + 1, 0.3, d + 1), M["conc"])
    windows(mb, M, w, d, FLOOR, 1, 10, 3, win_w=1.4)
    # Arched entrances (dark openings with cream surrounds) along the front.
    for k in range(5):
        x = -12 + k * 6
        mb.box((x, 1.5, d / 2 + 0.06), (3.0, 3.0, 0.1), cream)
        mb.box((x, 1.4, d / 2 + 0.12), (2.4, 2.8, 0.04), M["dark"])
        mb.cyl((x, 2.8, d / 2 + 0.1), (x, 2.8, d / 2 + 0.14), 1.2, M["dark"], n=12)
    mb.box((0, FLOOR * 2 + 0.1, 0), (w + 0.4, 0.2, d + 0.4), cream)
    # Clock tower.
    mb.box((0, 10, 0), (6, 8, 6), red)
    mb.box((0, 14.3, 0), (6.6, 0.6, 6.6), cream)
    mb.loft([[(x, y, z) for x, y, z in ((3.3, 14.6, 3.3), (-3.3, 14.6, 3.3), (-3.3, 14.6, -3.3), (3.3, 14.6, -3.3))],
             [(0.2, 17.5, 0.2), (-0.2, 17.5, 0.2), (-0.2, 17.5, -0.2), (0.2, 17.5, -0.2)]], M["roof"])
    face = A.material("ClockFace", P.WALL_WHITE, rough=0.6)
    mb.cyl((0, 12, 3.0), (0, 12, 3.08), 1.3, face, n=16)
    mb.box((0, 12.4, 3.1), (0.1, 0.9, 0.02), M["dark"])
    mb.box((0.3, 12, 3.1), (0.65, 0.1, 0.02), M["dark"])
    sign = A.material("SignBoard", P.MARKING_YELLOW, rough=0.6)
    mb.box((0, 5.6, d / 2 + 0.1), (16, 1.2, 0.12), sign)
    A.text(mb, "RAILWAY STATION", (0, 5.6, d / 2 + 0.17), (1, 0, 0), (0, 1, 0), 0.85, M["dark"])
    mb.build("StationMesh", root)
    finish("LandmarkStation", out)


def hospital(out):
    A.reset()
    M = common()
    white = A.material("Wall", P.WALL_WHITE, rough=0.9)
    blue = A.material("Stripe", P.SIGN_BLUE, rough=0.7)
    red = A.material("Cross", P.SIGN_RED, rough=0.6)
    root = A.empty("LandmarkHospital")
    mb = A.MeshBuilder()
    w, d, floors = 30, 18, 4
    block(mb, w, d, floors * FLOOR, white, M=M, tank=True)
    windows(mb, M, w, d, 0, floors, 8, 4)
    for f in range(1, floors + 1):
        mb.box((0, f * FLOOR - 0.2, 0), (w + 0.1, 0.3, d + 0.1), blue)
    # Entrance porch with the ambulance bay.
    mb.box((0, 3.6, d / 2 + 3), (10, 0.4, 6), white)
    for x in (-4.6, 4.6):
        mb.box((x, 1.8, d / 2 + 5.7), (0.4, 3.6, 0.4), white)
    mb.box((0, 1.2, d / 2 + 0.05), (3, 2.4, 0.1), A.material("GlassDoor", P.WINDOW, rough=0.2))
    # Red cross and the sign.
    for dims in ((2.4, 0.8), (0.8, 2.4)):
        mb.box((0, floors * FLOOR + 2.2, d / 2 - 0.2), (dims[0], dims[1], 0.2), red)
    mb.box((0, floors * FLOOR + 2.2, d / 2 - 0.35), (3, 3, 0.1), white)
    mb.box((0, 4.6, d / 2 + 6.05), (9, 1.0, 0.1), white)
    A.text(mb, "HOSPITAL", (0, 4.6, d / 2 + 6.11), (1, 0, 0), (0, 1, 0), 0.8, red)
    mb.build("HospitalMesh", root)
    finish("LandmarkHospital", out)


def temple(out):
    A.reset()
    M = common()
    stone = A.material("Stone", P.TEMPLE_STONE, rough=0.9)
    white = A.material("White", P.WALL_WHITE, rough=0.8)
    saffron = A.material("Saffron", P.SAFFRON, rough=0.7)
    gold = A.material("Gold", P.GOLD, rough=0.4)
    root = A.empty("LandmarkTemple")
    mb = A.MeshBuilder()
    mb.box((0, 0.5, 0), (16, 1.0, 16), stone)
    for k in range(3):
        mb.box((0, 0.17 + k * 0.33, 8.3 + 0.4 * (2 - k)), (5, 0.33, 0.4 + 0.8 * (2 - k) * 0 + 0.4), stone)
    # Pillared hall in front, sanctum behind, tiered spire over it.
    mb.box((0, 4.2, 3.5), (9, 0.5, 7), white)
    for x in (-4, -1.4, 1.4, 4):
        for z in (0.5, 6.5):
            mb.cyl((x, 1.0, z), (x, 4.0, z), 0.3, white, n=8)
    mb.box((0, 3.2, -3), (7, 4.4, 7), white)
    for k in range(7):
        s = 7 - k * 0.9
        mb.box((0, 5.6 + k * 1.4, -3), (s, 1.4, s), stone if k % 2 == 0 else white)
    mb.cyl((0, 15.4, -3), (0, 15.9, -3), 1.0, stone, n=12)
    mb.cyl((0, 15.9, -3), (0, 16.8, -3), 0.35, gold, n=8, r1=0.05)
    mb.cyl((0.4, 15.9, -3), (0.4, 19, -3), 0.04, M["dark"], n=5)
    mb.poly([(0.4, 18.9, -3), (2.0, 18.4, -3), (0.4, 17.9, -3)], saffron)
    mb.poly([(0.4, 18.9, -3), (0.4, 17.9, -3), (2.0, 18.4, -3)], saffron)
    mb.box((0, 4.6, 7.05), (4, 0.6, 0.1), saffron)
    A.text(mb, "TEMPLE", (0, 4.6, 7.11), (1, 0, 0), (0, 1, 0), 0.45, white)
    mb.build("TempleMesh", root)
    finish("LandmarkTemple", out)


def school(out):
    A.reset()
    M = common()
    wall = A.material("Wall", P.WALL_OCHRE, rough=0.9)
    brick = A.material("BoundaryWall", P.WALL_TERRACOTTA, rough=0.9)
    root = A.empty("LandmarkSchool")
    mb = A.MeshBuilder()
    w, d = 30, 12
    mb.box((0, FLOOR, -6), (w, 2 * FLOOR, d), wall)
    mb.box((0, 2 * FLOOR + 0.1, -6), (w + 0.6, 0.2, d + 0.6), M["roof"])
    for f in range(2):
        for k in range(9):
            x = -w / 2 + w * (k + 0.5) / 9
            mb.box((x, f * FLOOR + 1.6, 0.04), (1.6, 1.4, 0.08), M["frame"])
            mb.box((x, f * FLOOR + 1.6, 0.05), (1.4, 1.2, 0.08), M["window"])
    # Boundary wall with a gate on the street side (+z), a yard between.
    yard = A.material("Yard", P.DIRT, rough=1.0)
    mb.box((0, 0.02, 6), (w + 4, 0.04, 12), yard)
    for s in (1, -1):
        mb.box((s * (w / 4 + 2.5), 0.9, 12), (w / 2 - 3, 1.8, 0.3), brick)
        mb.box((s * (w / 2 + 2), 0.9, 6), (0.3, 1.8, 12), brick)
        mb.box((s * 2.2, 1.4, 12), (0.6, 2.8, 0.6), brick)
    mb.box((0, 3.1, 12), (5, 0.8, 0.3), A.material("SignBoard", P.SIGN_BLUE, rough=0.6))
    A.text(mb, "SCHOOL", (0, 3.1, 12.16), (1, 0, 0), (0, 1, 0), 0.6, A.material("Letters", P.WALL_WHITE))
    # Flag pole with the tricolour.
    mb.cyl((8, 0, 8), (8, 7, 8), 0.06, M["dark"], n=6)
    for i, col in enumerate((P.SAFFRON, P.WALL_WHITE, "#138808")):
        mb.box((8.8, 6.6 - i * 0.3, 8), (1.5, 0.3, 0.02), A.material("Flag%d" % i, col, rough=0.8))
    mb.build("SchoolMesh", root)
    finish("LandmarkSchool", out)


def bus_stand(out):
    A.reset()
    M = common()
    green = A.material("Roof", P.AWNING_GREEN, rough=0.7)
    white = A.material("White", P.WALL_WHITE, rough=0.8)
    wood = A.material("Wood", P.WOOD, rough=0.8)
    root = A.empty("LandmarkBusStand")
    mb = A.MeshBuilder()
    mb.box((0, 0.1, 0), (26, 0.2, 8), M["conc"])
    for x in range(-12, 13, 4):
        mb.box((x, 2.2, -3), (0.3, 4.0, 0.3), white)
        mb.box((x, 2.0, 3), (0.3, 3.6, 0.3), white)
    mb.poly([(-13, 4.2, -3.6), (13, 4.2, -3.6), (13, 3.8, 3.6), (-13, 3.8, 3.6)], green, away=(0, 0, 0))
    mb.poly([(-13, 4.2, -3.6), (13, 4.2, -3.6), (13, 3.8, 3.6), (-13, 3.8, 3.6)], green, away=(0, 9, 0))
    for x in range(-10, 11, 5):
        mb.box((x, 0.55, -2.2), (3, 0.1, 0.5), wood)
        mb.box((x, 0.33, -2.2), (2.8, 0.45, 0.1), M["dark"])
    mb.box((0, 4.8, 3.4), (9, 1.2, 0.2), A.material("SignBoard", P.SIGN_RED, rough=0.6))
    A.text(mb, "BUS STAND", (0, 4.8, 3.51), (1, 0, 0), (0, 1, 0), 0.75, white)
    # Bays painted on the road in front.
    for x in (-8, 0, 8):
        mb.poly([(x - 1.5, 0.205, 3.9), (x + 1.5, 0.205, 3.9), (x + 1.5, 0.205, 3.7), (x - 1.5, 0.205, 3.7)],
                A.material("BayLine", P.MARKING_YELLOW, rough=0.8), tile=1)
    mb.build("BusStandMesh", root)
    finish("LandmarkBusStand", out)


def cinema(out):
    A.reset()
    M = common()
    wall = A.material("Wall", P.WALL_LILAC, rough=0.9)
    root = A.empty("LandmarkCinema")
    mb = A.MeshBuilder()
    w, d = 24, 20
    block(mb, w, d, 12, wall, M=M)
    mb.box((0, 1.5, d / 2 + 0.05), (8, 3.0, 0.1), A.material("GlassDoor", P.WINDOW, rough=0.2))
    mb.box((0, 3.4, d / 2 + 2), (14, 0.4, 4), A.material("Marquee", P.DARK, rough=0.6))
    for x, col in ((-8.5, "#d8402e"), (-5.5, "#2f6fae"), (5.5, "#e58a2e"), (8.5, "#3b8f4a")):
        mb.box((x, 6.5, d / 2 + 0.06), (2.4, 3.4, 0.1), A.material("Poster%s" % col.strip("#"), col, rough=0.7))
        mb.box((x, 6.5, d / 2 + 0.1), (1.6, 1.2, 0.02), A.material("PosterMark", P.MARKING_YELLOW, rough=0.7))
    lit = A.material("LampSign", P.LAMP_YELLOW, emissive=P.LAMP_YELLOW, rough=0.4)
    mb.box((0, 9.8, d / 2 + 0.1), (12, 2.4, 0.2), A.material("SignBoard", P.SIGN_RED, rough=0.6))
    A.text(mb, "CINEMA", (0, 9.8, d / 2 + 0.21), (1, 0, 0), (0, 1, 0), 1.8, lit)
    for k in range(12):
        mb.box((-6.5 + k * 13 / 11, 3.65, d / 2 + 3.9), (0.25, 0.1, 0.1), lit)
    mb.build("CinemaMesh", root)
    finish("LandmarkCinema", out)


def office(out):
    A.reset()
    M = common()
    wall = A.material("Wall", P.WALL_GREY, rough=0.8)
    glass = A.material("CurtainGlass", "#5b86a8", rough=0.15)
    root = A.empty("LandmarkOfficeBlock")
    mb = A.MeshBuilder()
    w, d, floors = 20, 20, 10
    h = floors * FLOOR
    mb.box((0, h / 2, 0), (w - 1, h, d - 1), glass, skip=("-y",))
    for f in range(floors + 1):
        mb.box((0, f * FLOOR + 0.2, 0), (w, 0.4, d), wall)
    for s in (1, -1):
        for t in (1, -1):
            mb.box((s * (w / 2 - 0.3), h / 2, t * (d / 2 - 0.3)), (0.6, h, 0.6), wall)
    mb.box((0, h + 1.5, 0), (6, 3, 6), wall)
    mb.box((0, 4.2, d / 2 + 2), (8, 0.3, 4), wall)
    mb.box((0, h - 1.2, d / 2 + 0.02), (10, 1.4, 0.1), A.material("SignBoard", P.SIGN_BLUE, rough=0.5))
    A.text(mb, "TECH PARK", (0, h - 1.2, d / 2 + 0.08), (1, 0, 0), (0, 1, 0), 1.0, A.material("Letters", P.WALL_WHITE))
    mb.build("OfficeMesh", root)
    finish("LandmarkOfficeBlock", out, pitch=12)


def colony_house(out):
    A.reset()
    M = common()
    wall = A.material("Wall", P.WALL_PEACH, rough=0.9)
    gate = A.material("Gate", P.SIGN_GREEN, rough=0.6)
    root = A.empty("LandmarkColonyHouse")
    mb = A.MeshBuilder()
    w, d = 10, 10
    mb.box((0, FLOOR, -1), (w, 2 * FLOOR, d), wall)
    block(mb, w, d, 0.01, wall, y0=2 * FLOOR, M=M, tank=True)
    for f in range(2):
        for x in (-3, 3):
            mb.box((x, f * FLOOR + 1.6, d / 2 - 0.96), (1.6, 1.4, 0.08), M["frame"])
            mb.box((x, f * FLOOR + 1.6, d / 2 - 0.95), (1.4, 1.2, 0.08), M["window"])
    mb.box((0, 1.1, d / 2 - 0.96), (1.2, 2.2, 0.08), A.material("Door", P.WOOD, rough=0.8))
    mb.box((0, FLOOR + 0.05, d / 2 - 0.3), (w, 0.15, 1.4), M["conc"])            # balcony
    mb.box((0, FLOOR + 0.6, d / 2 + 0.38), (w, 0.9, 0.06), A.material("Railing", P.METAL, rough=0.5))
    # Boundary wall and gate on a 12 x 14 plot.
    for s in (1, -1):
        mb.box((s * 3.5, 0.75, 6.5), (5, 1.5, 0.25), wall)
        mb.box((s * 6, 0.75, 0), (0.25, 1.5, 13), wall)
    mb.box((0, 0.75, -6.5), (12.2, 1.5, 0.25), wall)
    mb.box((0, 0.7, 6.5), (2, 1.4, 0.06), gate)
    mb.build("HouseMesh", root)
    finish("LandmarkColonyHouse", out)


def market_stall(mb, M, x, z, awning, goods):
    aw = A.material("Awning%s" % awning.strip("#"), awning, rough=0.8)
    wood = A.material("Wood", P.WOOD, rough=0.9)
    mb.box((x, 0.45, z), (2.6, 0.9, 1.4), wood)
    for sx in (-1.2, 1.2):
        for sz in (-0.6, 0.6):
            mb.cyl((x + sx, 0, z + sz), (x + sx, 2.4, z + sz), 0.05, wood, n=5)
    mb.poly([(x - 1.5, 2.5, z - 0.9), (x + 1.5, 2.5, z - 0.9), (x + 1.5, 2.2, z + 1.1), (x - 1.5, 2.2, z + 1.1)], aw,
            away=(x, 0, z))
    mb.poly([(x - 1.5, 2.5, z - 0.9), (x + 1.5, 2.5, z - 0.9), (x + 1.5, 2.2, z + 1.1), (x - 1.5, 2.2, z + 1.1)], aw,
            away=(x, 5, z))
    for i in range(6):
        col = goods[i % len(goods)]
        gm = A.material("Goods%s" % col.strip("#"), col, rough=0.8)
        gx, gz = x - 1.0 + (i % 3) * 1.0, z - 0.35 + (i // 3) * 0.7
        mb.sphere((gx, 1.02, gz), (0.38, 0.14, 0.28), gm, segs=7, rings=3, smooth=False)


def market(out):
    A.reset()
    M = common()
    root = A.empty("LandmarkMarket")
    mb = A.MeshBuilder()
    mb.box((0, 0.05, 0), (20, 0.1, 8), A.material("Paving", P.PAVEMENT_DARK, rough=0.9))
    stalls = [(P.AWNING_RED, ["#d8402e", "#f0c232", "#5e9c3c"]), (P.AWNING_BLUE, ["#e58a2e", "#7cb548"]),
              (P.AWNING_GREEN, ["#c62f2f", "#efe1bd", "#8a5a35"]), (P.AWNING_ORANGE, ["#2f6fae", "#e06c8a", "#f0c232"])]
    for i, (aw, goods) in enumerate(stalls):
        market_stall(mb, M, -7.5 + i * 5, 0, aw, goods)
    arch = A.material("Arch", P.SAFFRON, rough=0.7)
    for x in (-9.5, 9.5):
        mb.box((x, 2.5, 3.5), (0.5, 5.0, 0.5), arch)
    mb.box((0, 5.2, 3.5), (19.5, 1.2, 0.4), arch)
    A.text(mb, "MARKET", (0, 5.2, 3.71), (1, 0, 0), (0, 1, 0), 0.9, A.material("Letters", P.WALL_WHITE))
    mb.build("MarketMesh", root)
    finish("LandmarkMarket", out)


def single_stall(out):
    A.reset()
    M = common()
    root = A.empty("MarketStall")
    mb = A.MeshBuilder()
    market_stall(mb, M, 0, 0, P.AWNING_RED, ["#d8402e", "#f0c232", "#5e9c3c"])
    mb.build("StallMesh", root)
    finish("MarketStall", out)


def airport_sign(out):
    A.reset()
    root = A.empty("SignAirportRoad")
    green = A.material("SignGreen", P.SIGN_GREEN, rough=0.5)
    white = A.material("SignWhite", P.WALL_WHITE, rough=0.6)
    pole = A.material("Pole", P.POLE, rough=0.6)
    mb = A.MeshBuilder()
    for x in (-2.6, 2.6):
        mb.cyl((x, 0, 0), (x, 4.6, 0), 0.1, pole, n=8)
    mb.box((0, 4.2, 0.12), (6, 2.0, 0.1), green)
    mb.box((0, 4.2, 0.175), (5.8, 1.8, 0.005), white)
    mb.box((0, 4.2, 0.18), (5.6, 1.6, 0.005), green)
    A.text(mb, "AIRPORT", (0.6, 4.5, 0.19), (1, 0, 0), (0, 1, 0), 0.6, white)
    A.text(mb, "ROAD", (0.6, 3.85, 0.19), (1, 0, 0), (0, 1, 0), 0.4, white)
    # An aeroplane and an arrow, as shapes.
    cx, cy, z = -2.0, 4.2, 0.19
    plane = [(0.0, 0.55), (0.08, 0.4), (0.08, 0.12), (0.5, -0.1), (0.5, -0.2), (0.08, -0.08), (0.06, -0.4),
             (0.2, -0.52), (0.2, -0.58), (0.0, -0.52), (-0.2, -0.58), (-0.2, -0.52), (-0.06, -0.4), (-0.08, -0.08),
             (-0.5, -0.2), (-0.5, -0.1), (-0.08, 0.12), (-0.08, 0.4)]
    mb.poly([(cx + px * 1.1, cy + py * 1.1, z) for px, py in plane], white)
    arrow = [(2.2, 3.55), (2.6, 3.85), (2.2, 4.15), (2.2, 3.95), (1.8, 3.95), (1.8, 3.75), (2.2, 3.75)]
    mb.poly([(px, py, z) for px, py in arrow], white)
    mb.build("SignMesh", root)
    finish("SignAirportRoad", out, yaw=20, pitch=5)


def main():
    out = A.out_dir()
    building("BuildingShopA", out, 8, 10, 2, P.WALL_PEACH, shop=(P.AWNING_RED, "KIRANA STORE", P.SIGN_RED))
    building("BuildingShopB", out, 10, 10, 3, P.WALL_SKY, shop=(P.AWNING_BLUE, "SWEETS", P.SIGN_BLUE))
    building("BuildingShopC", out, 12, 10, 3, P.WALL_OCHRE, shop=(P.AWNING_GREEN, "MEDICAL", P.SIGN_GREEN, "#ffffff", 3))
    building("BuildingShopD", out, 8, 10, 4, P.WALL_PINK, shop=(P.AWNING_ORANGE, "TEA HOUSE", P.DARK, P.MARKING_YELLOW))
    building("BuildingApartmentA", out, 12, 12, 5, P.WALL_CREAM, balconies=True)
    building("BuildingApartmentB", out, 14, 12, 7, P.WALL_MINT, balconies=True)
    building("BuildingHouseA", out, 8, 8, 1, P.WALL_TERRACOTTA, per_front=3)
    building("BuildingHouseB", out, 9, 9, 2, P.WALL_LILAC, per_front=3)
    station(out)
    hospital(out)
    temple(out)
    school(out)
    bus_stand(out)
    cinema(out)
    office(out)
    colony_house(out)
    market(out)
    single_stall(out)
    airport_sign(out)


main()
