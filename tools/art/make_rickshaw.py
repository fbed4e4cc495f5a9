"""The auto-rickshaw: blender --background --python tools/art/make_rickshaw.py -- OUT_DIR

Green-and-yellow three-wheeler. Node names and positions are the contract in
docs/ART.md (wheels, fork, seats, entry point, lamps)."""

import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from mathutils import Vector  # noqa: E402

import artlib as A  # noqa: E402
import palette as P  # noqa: E402

WHEEL_R = 0.26
WHEEL_W = 0.12
FRONT_Z = 0.95
REAR_Z = -0.95
TRACK = 0.58
RAKE = 21.0  # steering column, degrees back from vertical
BAR_Y = 1.08
SEAT_Y = 0.74
FLOOR_Y = 0.34
DRIVER_SEAT = (0, 0.80, 0.22)
PASSENGER_Z = -0.57
ENTRY = (1.05, 0, -0.17)  # on the ground by the left opening, in front of the bench


def mats():
    return dict(
        paint=A.material("Paint", P.RICKSHAW_GREEN, rough=0.55),
        canopy=A.material("Canopy", P.RICKSHAW_YELLOW, rough=0.9),
        trim=A.material("Trim", P.RICKSHAW_YELLOW, rough=0.5),
        chrome=A.material("Chrome", P.CHROME, rough=0.3),
        dark=A.material("Dark", P.DARK, rough=0.8),
        seat=A.material("Seat", P.SEAT_BROWN, rough=0.6),
        tyre=A.material("Tyre", P.TYRE, rough=0.95),
        rim=A.material("Rim", P.RIM, rough=0.5),
        glass=A.material("Glass", P.GLASS, rough=0.1, alpha=0.35),
        head=A.material("Headlight", P.HEADLIGHT, emissive=P.HEADLIGHT, rough=0.2),
        tail=A.material("TailLight", P.TAILLIGHT, emissive=P.TAILLIGHT, rough=0.3),
    )


def octagon(cx, cy, hw, hh, ch):
    """An octagonal section in the x-y plane: half width, half height, corner chamfer."""
    return [(cx + hw - ch, cy - hh), (cx + hw, cy - hh + ch), (cx + hw, cy + hh - ch), (cx + hw - ch, cy + hh),
            (cx - hw + ch, cy + hh), (cx - hw, cy + hh - ch), (cx - hw, cy - hh + ch), (cx - hw + ch, cy - hh)]


def section(z, x0, x1, y0, y1, ch):
    """Octagon at depth z spanning x0..x1 and y0..y1."""
    return [(x, y, z) for x, y in octagon((x0 + x1) / 2, (y0 + y1) / 2, (x1 - x0) / 2, (y1 - y0) / 2, ch)]


def wheel(mb, M, side, spare=False):
    """A wheel at the origin, axle along x; `side` +1 shows its rim on +x."""
    n = 14
    w = WHEEL_W / 2
    mb.cyl((-w, 0, 0), (w, 0, 0), WHEEL_R, M["tyre"], n=n, caps=False, smooth=True)
    # Tyre walls as rings from the tread to the rim.
    for s in (1, -1):
        outer, inner = [], []
        for i in range(n):
            t = 2 * math.pi * i / n
            outer.append((s * w, WHEEL_R * math.cos(t), WHEEL_R * math.sin(t)))
            inner.append((s * (w + 0.005), 0.15 * math.cos(t), 0.15 * math.sin(t)))
        for i in range(n):
            j = (i + 1) % n
            mb.poly([outer[i], outer[j], inner[j], inner[i]], M["tyre"], away=(0, 0, 0))
        # Rim face with five lug holes so a turning wheel shows it turns.
        mb.poly(inner, M["rim"], away=(-s, 0, 0))
    for k in range(5):
        t = 2 * math.pi * k / 5
        y, z = 0.09 * math.cos(t), 0.09 * math.sin(t)
        mb.box((side * (w + 0.008), y, z), (0.006, 0.035, 0.035), M["dark"])
    mb.cyl((side * (w + 0.005), 0, 0), (side * (w + 0.03), 0, 0), 0.045, M["chrome"], n=8)


def body(M):
    mb = A.MeshBuilder()
    paint = M["paint"]
    # Front cowl: from the dashboard forward to the nose, narrowing.
    # The footwell ends in front of the driver's feet; ahead of it the cowl rides above the wheel.
    mb.loft([section(0.64, -0.63, 0.63, FLOOR_Y - 0.04, 1.10, 0.12),
             section(0.70, -0.62, 0.62, 0.57, 1.10, 0.12),
             section(1.00, -0.53, 0.53, 0.59, 1.07, 0.14),
             section(1.22, -0.40, 0.40, 0.61, 0.99, 0.12),
             section(1.33, -0.28, 0.28, 0.65, 0.91, 0.08)], paint, cap0=False)
    # Side panels, each an outline in (z, y): low by the driver, higher by the bench,
    # highest over the rear wheels, with the wheel arch cut in.
    bottom = FLOOR_Y - 0.04
    t0 = math.asin((bottom - WHEEL_R) / 0.33)
    arch = []
    for i in range(9):
        t = (math.pi - t0) - (math.pi - 2 * t0) * i / 8
        arch.append((REAR_Z + 0.33 * math.cos(t), WHEEL_R + 0.33 * math.sin(t)))
    # The passengers step in over a low sill between the driver's seat and the rear wheel.
    outline = [(0.66, bottom), (0.66, 1.02), (0.58, 0.72), (0.24, 0.72), (0.16, 0.44), (-0.54, 0.44),
               (-0.62, 1.02), (-1.30, 1.02), (-1.33, 0.95), (-1.33, bottom)] + arch
    for s in (1, -1):
        x0, x1 = (0.60, 0.65) if s > 0 else (-0.65, -0.60)
        mb.extrude(outline, "x", x0, x1, paint)
    # Rear body: the engine deck behind the bench and the back panel.
    mb.box((0, 0.99, -0.97), (1.22, 0.06, 0.70), paint)
    mb.loft([section(-1.28, -0.62, 0.62, 0.32, 1.02, 0.10), section(-1.36, -0.58, 0.58, 0.36, 0.98, 0.10)],
            paint, cap0=False)
    return mb


def chassis(M):
    mb = A.MeshBuilder()
    dark, trim, chrome = M["dark"], M["trim"], M["chrome"]
    mb.box((0, FLOOR_Y - 0.03, -0.12), (1.20, 0.06, 1.56), dark)             # floor
    mb.box((0, FLOOR_Y - 0.10, -0.30), (0.50, 0.14, 1.90), dark)             # spine of the frame
    mb.box((0, 0.35, -0.97), (1.10, 0.22, 0.60), dark)                       # engine and axle housing
    # Yellow band along the top of each side panel, and the classic stripe lower down.
    for s in (1, -1):
        x = s * 0.655
        mb.box((x, 0.445, -0.19), (0.02, 0.03, 0.70), trim)
        mb.box((x, 0.72, 0.41), (0.02, 0.04, 0.34), trim)
        mb.box((x, 1.03, -0.96), (0.02, 0.04, 0.70), trim)
        mb.box((x, 0.56, 0.42), (0.02, 0.06, 0.40), trim)
        mb.box((x, 0.70, -0.95), (0.02, 0.06, 0.40), trim)
    mb.box((0, 0.575, 1.36), (0.62, 0.05, 0.03), trim)                       # nose band
    mb.box((0, 0.52, 1.37), (0.70, 0.06, 0.06), chrome)                      # front bumper
    mb.box((0, 0.40, -1.41), (1.20, 0.07, 0.07), chrome)                     # rear bumper
    for s in (1, -1):
        mb.box((s * 0.5, 0.40, -1.37), (0.05, 0.05, 0.06), chrome)
    mb.box((0, 0.63, -1.365), (0.34, 0.14, 0.02), A.material("Plate", P.MARKING_YELLOW, rough=0.6))
    # Rear mudguards inside the arches.
    for s in (1, -1):
        pts_in, pts_out = [], []
        for i in range(9):
            t = math.pi * (0.05 + 0.9 * i / 8)
            pts_out.append((REAR_Z + 0.31 * math.cos(t), 0.26 + 0.31 * math.sin(t)))
            pts_in.append((REAR_Z + 0.29 * math.cos(t), 0.26 + 0.29 * math.sin(t)))
        mb.extrude(pts_out + list(reversed(pts_in)), "x", s * (TRACK - 0.08), s * (TRACK + 0.08), dark)
    # Spare wheel on the back panel.
    mb.cyl((0, 0.72, -1.37), (0, 0.72, -1.47), 0.2, M["tyre"], n=12)
    mb.cyl((0, 0.72, -1.47), (0, 0.72, -1.48), 0.11, M["rim"], n=10)
    # Canopy pillars, the grab bar by the passengers' opening, the mirrors.
    for s in (1, -1):
        mb.cyl((s * 0.60, 1.06, 0.78), (s * 0.60, 1.66, 0.70), 0.022, dark, n=6)
        mb.cyl((s * 0.61, 0.72, 0.20), (s * 0.61, 1.64, 0.20), 0.02, chrome, n=6)
        mb.cyl((s * 0.61, 1.0, -0.60), (s * 0.61, 1.64, -0.60), 0.02, dark, n=6)
        mb.cyl((s * 0.60, 1.30, 0.74), (s * 0.78, 1.42, 0.76), 0.012, chrome, n=5)
        mb.box((s * 0.80, 1.46, 0.76), (0.09, 0.12, 0.02), dark)
    mb.cyl((-0.55, 1.30, 0.20), (0.55, 1.30, 0.20), 0.018, chrome, n=6)        # bar behind the driver
    # Meter and dashboard top.
    mb.box((0, 1.11, 0.84), (0.5, 0.02, 0.12), dark)
    mb.cyl((0, 1.12, 0.78), (0, 1.16, 0.78), 0.05, chrome, n=8)
    # Headlight housing on the cowl.
    mb.cyl((0, 0.82, 1.31), (0, 0.82, 1.37), 0.105, chrome, n=12)
    # Indicators either side of the nose.
    amber = A.material("Indicator", P.AWNING_ORANGE, rough=0.4)
    for s in (1, -1):
        mb.box((s * 0.30, 0.66, 1.30), (0.06, 0.04, 0.05), amber)
    return mb


def canopy(M):
    mb = A.MeshBuilder()
    c = M["canopy"]
    # Roof: a soft box with chamfered edges, from the windscreen back over the deck.
    mb.loft([[(x, y, z) for (x, y) in octagon(0, 1.71, 0.66, 0.07, 0.05)] for z in (0.74, -1.32)], c)
    # The hood drops over the back and the rear quarters; the passengers' opening stays open.
    mb.box((0, 1.33, -1.31), (1.28, 0.62, 0.03), c)
    for s in (1, -1):
        mb.box((s * 0.645, 1.34, -0.96), (0.03, 0.60, 0.70), c)
    # A small rear window in the hood.
    mb.box((0, 1.42, -1.33), (0.50, 0.18, 0.01), M["dark"])
    # Frame tubes under the hood edge.
    for z in (0.72, -0.58, -1.30):
        mb.cyl((-0.64, 1.63, z), (0.64, 1.63, z), 0.018, M["dark"], n=6)
    return mb


def windscreen(M):
    mb = A.MeshBuilder()
    mb.poly([(-0.56, 1.12, 0.82), (0.56, 1.12, 0.82), (0.58, 1.64, 0.71), (-0.58, 1.64, 0.71)], M["glass"])
    mb.poly([(0.56, 1.12, 0.82), (-0.56, 1.12, 0.82), (-0.58, 1.64, 0.71), (0.58, 1.64, 0.71)], M["glass"])
    return mb


def seats(M):
    bench = A.MeshBuilder()
    s = M["seat"]
    bench.loft([[(x, y, z) for (x, y) in octagon(0, SEAT_Y - 0.06, 0.58, 0.06, 0.03)]
                for z in (-0.33, -0.80)], s)
    # Backrest, leaning back a little.
    bench.box((0, 0.98, -0.86), (1.14, 0.36, 0.08), s, m=A.about((0, 0.80, -0.84), (-10, 0, 0)))
    bench.box((0, SEAT_Y - 0.17, -0.56), (1.0, 0.16, 0.40), M["dark"])
    front = A.MeshBuilder()
    front.loft([[(x, y, z) for (x, y) in octagon(0, DRIVER_SEAT[1] - 0.05, 0.24, 0.05, 0.03)]
                for z in (0.40, 0.02)], s)
    front.box((0, 0.93, 0.0), (0.46, 0.22, 0.06), s)
    front.box((0, 0.58, 0.20), (0.30, 0.38, 0.30), M["dark"])
    return bench, front


def fork(M):
    """Column, fork, mudguard and handlebar, in model space."""
    mb = A.MeshBuilder()
    dark, chrome = M["dark"], M["chrome"]
    pivot = Vector((0, WHEEL_R, FRONT_Z))
    up = Vector((0, math.cos(math.radians(RAKE)), -math.sin(math.radians(RAKE))))
    top = pivot + up * ((BAR_Y - WHEEL_R) / up.y)
    for s in (1, -1):
        mb.cyl(tuple(pivot + Vector((s * 0.085, 0, 0))), tuple(pivot + Vector((s * 0.085, 0, 0)) + up * 0.42),
               0.022, chrome, n=6)
    mb.cyl(tuple(pivot + up * 0.40), tuple(top), 0.03, dark, n=6)
    # Mudguard over the front wheel, following the tyre.
    pts_out, pts_in = [], []
    for i in range(9):
        t = math.pi * (0.1 + 0.8 * i / 8)
        pts_out.append((FRONT_Z + 0.31 * math.cos(t), WHEEL_R + 0.31 * math.sin(t)))
        pts_in.append((FRONT_Z + 0.29 * math.cos(t), WHEEL_R + 0.29 * math.sin(t)))
    mb.extrude(pts_out + list(reversed(pts_in)), "x", -0.09, 0.09, dark)
    # Handlebar across the top of the column, grips at the ends.
    mb.cyl((-0.26, top.y, top.z), (0.26, top.y, top.z), 0.016, chrome, n=6)
    for s in (1, -1):
        mb.cyl((s * 0.24, top.y, top.z), (s * 0.34, top.y, top.z), 0.024, dark, n=6)
    mb.box((0, top.y + 0.04, top.z + 0.02), (0.12, 0.06, 0.06), dark)  # switch box
    return mb, pivot, up, top


def main():
    A.reset()
    M = mats()
    root = A.empty("Rickshaw")
    b = body(M).build("Body", root)
    b.data.materials[0].use_backface_culling = False
    chassis(M).build("Chassis", root)
    canopy(M).build("Canopy", root)
    w = windscreen(M).build("Windscreen", root)
    bench, front = seats(M)
    bench.build("BenchSeat", root)
    front.build("FrontSeat", root)

    fmb, pivot, up, top = fork(M)
    frame = A.xf(tuple(pivot), (-RAKE, 0, 0))
    fk = fmb.build("FrontFork", root, frame=frame)
    inv = frame.inverted()
    for name, s in (("HandleLeft", 1), ("HandleRight", -1)):
        A.empty(name, fk, tuple(inv @ Vector((s * 0.30, top.y, top.z))))

    for name, pos, side in (("FrontWheel", (0, WHEEL_R, FRONT_Z), 1),
                            ("RearLeftWheel", (TRACK, WHEEL_R, REAR_Z), 1),
                            ("RearRightWheel", (-TRACK, WHEEL_R, REAR_Z), -1)):
        mb = A.MeshBuilder()
        wheel(mb, M, side)
        mb.build(name, root, frame=A.xf(pos), local=True)

    hl = A.MeshBuilder()
    hl.cyl((0, 0.82, 1.36), (0, 0.82, 1.375), 0.085, M["head"], n=12)
    hl.build("Headlight", root)
    tl = A.MeshBuilder()
    for s in (1, -1):
        tl.box((s * 0.45, 0.82, -1.37), (0.10, 0.07, 0.02), M["tail"])
    tl.build("TailLights", root)

    A.empty("DriverSeat", root, DRIVER_SEAT)
    A.empty("PassengerSeat", root, (0, SEAT_Y, PASSENGER_Z))
    A.empty("PassengerSeatLeft", root, (0.36, SEAT_Y, PASSENGER_Z))
    A.empty("PassengerSeatRight", root, (-0.36, SEAT_Y, PASSENGER_Z))
    A.empty("EntryLeft", root, ENTRY, (0, -90, 0))

    out = A.out_dir()
    A.export(os.path.join(out, "rickshaw.glb"))
    if "--preview" in A.script_args():
        A.preview(os.path.join(A.BUILD_TMP, "rickshaw_front.png"), yaw=35)
        A.preview(os.path.join(A.BUILD_TMP, "rickshaw_back.png"), yaw=200)
        A.preview(os.path.join(A.BUILD_TMP, "rickshaw_side.png"), yaw=90, pitch=5)
        # The shop's paints on the shell, as the game swaps them in.
        import bpy
        paint = bpy.data.materials["Paint"]
        tex = paint.node_tree.nodes.new("ShaderNodeTexImage")
        for n in range(1, 5):
            tex.image = bpy.data.images.load(os.path.join(A.ROOT, "assets", "menus", "paints", "paint_%d.png" % n))
            tex.interpolation = "Closest"
            paint.node_tree.links.new(tex.outputs["Color"], paint.node_tree.nodes["Principled BSDF"].inputs["Base Color"])
            A.preview(os.path.join(A.BUILD_TMP, "rickshaw_paint_%d.png" % n), yaw=35)


main()
