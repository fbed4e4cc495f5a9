"""Traffic: blender --background --python tools/art/make_vehicles.py -- OUT_DIR [--preview]

Hatchback, sedan, black-and-yellow taxi, SUV, city bus and goods truck. Each
has Body (its paint is `CarPaint`), four wheel nodes, Headlights and
BrakeLights (docs/ART.md)."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import artlib as A  # noqa: E402
import palette as P  # noqa: E402


def mats(paint):
    return dict(
        paint=A.material("CarPaint", paint, rough=0.45),
        glass=A.material("Glass", P.WINDOW_DARK, rough=0.15, alpha=0.85),
        dark=A.material("Dark", P.DARK, rough=0.8),
        chrome=A.material("Chrome", P.CHROME, rough=0.3),
        tyre=A.material("Tyre", P.TYRE, rough=0.95),
        rim=A.material("Rim", P.RIM, rough=0.5),
        head=A.material("Headlight", P.HEADLIGHT, emissive=P.HEADLIGHT, rough=0.2),
        brake=A.material("BrakeLight", P.TAILLIGHT, emissive=P.TAILLIGHT, rough=0.3),
        plate=A.material("Plate", "#f2f0e6", rough=0.6),
    )


def oct_section(z, hw, y0, y1, ch):
    return [(hw - ch, y0, z), (hw, y0 + ch, z), (hw, y1 - ch, z), (hw - ch, y1, z),
            (-hw + ch, y1, z), (-hw, y1 - ch, z), (-hw, y0 + ch, z), (-hw + ch, y0, z)]


def cabin(mb, M, z0, z1, z2, z3, yb, yr, wb, wt, roof_mat=None, pillars=(), glass=None):
    """Greenhouse from the rear window base z0 to the windscreen base z3."""
    g = glass or M["glass"]
    B0 = [(wb, yb, z0), (-wb, yb, z0)]
    T1 = [(wt, yr, z1), (-wt, yr, z1)]
    T2 = [(wt, yr, z2), (-wt, yr, z2)]
    B3 = [(wb, yb, z3), (-wb, yb, z3)]
    c = (0, (yb + yr) / 2, (z0 + z3) / 2)
    mb.poly([B0[0], B0[1], T1[1], T1[0]], g, away=c)
    mb.poly([T1[0], T1[1], T2[1], T2[0]], roof_mat or M["paint"], away=c)
    mb.poly([T2[0], T2[1], B3[1], B3[0]], g, away=c)
    for i in (0, 1):
        mb.poly([B0[i], B3[i], T2[i], T1[i]], g, away=c)
    # Pillars as thin strips just outside the glass.
    for z in pillars:
        for s in (1, -1):
            f = (z - z0) / (z3 - z0)
            x = s * (wb + (wt - wb) * 0.5 + 0.012)
            mb.box((x, (yb + yr) / 2, z), (0.03, yr - yb, 0.07), M["paint"])


def car(name, paint, L, W, wheelbase, wheel_r, body_y, belt, roof, cab, nose=0.25, tail=0.2, extra=None,
        roof_colour=None, out=None):
    A.reset()
    M = mats(paint)
    root = A.empty(name)
    hw = W / 2
    body = A.MeshBuilder()
    zf, zr = L / 2, -L / 2
    # Lower body: from the boot over the wheels to the bonnet, chamfered.
    body.loft([oct_section(zr, hw * 0.96, body_y + 0.05, belt - 0.05, 0.08),
               oct_section(zr + tail, hw, body_y, belt, 0.1),
               oct_section(zf - nose, hw, body_y, belt, 0.1),
               oct_section(zf, hw * 0.95, body_y + 0.05, belt - 0.08, 0.1)], M["paint"])
    z0, z1, z2, z3 = cab
    roof_mat = A.material("TaxiRoof", roof_colour, rough=0.45) if roof_colour else None
    cabin(body, M, z0, z1, z2, z3, belt, roof, hw * 0.94, hw * 0.80, roof_mat=roof_mat,
          pillars=[(z1 + z2) / 2])
    # Bumpers, grille, plates, mirrors, door lines.
    body.box((0, body_y + 0.1, zf + 0.02), (W * 0.96, 0.14, 0.08), M["dark"])
    body.box((0, body_y + 0.1, zr - 0.02), (W * 0.96, 0.14, 0.08), M["dark"])
    body.box((0, (body_y + belt) / 2 + 0.05, zf + 0.005), (W * 0.4, 0.12, 0.02), M["dark"])
    body.box((0, body_y + 0.1, zf + 0.065), (0.34, 0.1, 0.01), M["plate"])
    body.box((0, body_y + 0.24, zr - 0.005), (0.34, 0.1, 0.01), M["plate"])
    for s in (1, -1):
        body.box((s * (hw + 0.06), belt + 0.06, z3 - 0.05), (0.1, 0.08, 0.04), M["paint"])
        body.box((s * (hw + 0.002), (body_y + belt) / 2, (z1 + z2) / 2), (0.005, belt - body_y - 0.1, 0.02),
                 M["dark"])
    if extra:
        extra(body, M, root)
    body.build("Body", root)
    hl = A.MeshBuilder()
    for s in (1, -1):
        hl.box((s * (hw - 0.2), belt - 0.12, zf + 0.003), (0.26, 0.1, 0.02), M["head"])
    hl.build("Headlights", root)
    bl = A.MeshBuilder()
    for s in (1, -1):
        bl.box((s * (hw - 0.14), belt - 0.1, zr - 0.003), (0.2, 0.1, 0.02), M["brake"])
    bl.build("BrakeLights", root)
    track = hw - 0.14
    for nm, x, z in (("WheelFrontLeft", track, wheelbase / 2), ("WheelFrontRight", -track, wheelbase / 2),
                     ("WheelRearLeft", track, -wheelbase / 2), ("WheelRearRight", -track, -wheelbase / 2)):
        mb = A.MeshBuilder()
        A.wheel(mb, M, wheel_r, 0.2, 1 if x > 0 else -1)
        mb.build(nm, root, frame=A.xf((x, wheel_r, z)), local=True)
    finish(name, out)


def finish(name, out):
    fn = "".join("_" + c.lower() if c.isupper() else c for c in name).lstrip("_")
    path = os.path.join(out, fn + ".glb")
    A.export(path)
    if "--preview" in A.script_args():
        A.preview(os.path.join(A.BUILD_TMP, fn + ".png"), yaw=35, pitch=15)


def taxi_extra(body, M, root):
    sign = A.material("TaxiSign", P.TAXI_YELLOW, rough=0.5)
    body.box((0, 1.55, -0.1), (0.5, 0.14, 0.18), sign)
    A.text(body, "TAXI", (0, 1.55, -0.005), (1, 0, 0), (0, 1, 0), 0.1, M["dark"])
    A.text(body, "TAXI", (0, 1.55, -0.195), (-1, 0, 0), (0, 1, 0), 0.1, M["dark"])


def bus(out):
    A.reset()
    M = mats(P.BUS_RED)
    stripe = A.material("Stripe", P.BUS_CREAM, rough=0.6)
    root = A.empty("Bus")
    L, W, H = 11.0, 2.5, 3.1
    hw, zf, zr = W / 2, L / 2, -L / 2
    body = A.MeshBuilder()
    body.loft([oct_section(zr, hw, 0.45, H, 0.15), oct_section(zf, hw, 0.45, H, 0.15)], M["paint"])
    body.box((0, H - 0.06, 0), (W * 0.9, 0.08, L * 0.96), stripe)               # roof panel
    for s in (1, -1):
        # A band of windows along each side, cream above the red skirt.
        body.box((s * (hw + 0.004), 2.05, -0.3), (0.01, 0.95, L - 1.9), M["glass"])
        body.box((s * (hw + 0.006), 1.48, 0), (0.01, 0.14, L - 0.1), stripe)
        for k in range(9):
            z = -0.3 - (L - 1.9) / 2 + k * (L - 1.9) / 8
            body.box((s * (hw + 0.008), 2.05, z), (0.012, 0.95, 0.08), M["paint"])
    # The door on the kerb side (the left, +x): open steps by the front wheel.
    body.box((hw + 0.01, 1.55, zf - 1.15), (0.012, 2.1, 1.0), M["glass"])
    body.box((hw + 0.012, 0.5, zf - 1.15), (0.014, 0.12, 1.0), M["dark"])
    body.box((0, 2.0, zf + 0.004), (W * 0.9, 1.3, 0.01), M["glass"])           # windscreen
    body.box((0, 2.0, zr - 0.004), (W * 0.8, 0.8, 0.01), M["glass"])
    sign = A.material("DestinationSign", "#1c1c1c", rough=0.6)
    body.box((0, H - 0.32, zf + 0.006), (W * 0.7, 0.3, 0.01), sign)
    A.text(body, "CITY CENTRE", (0, H - 0.32, zf + 0.013), (1, 0, 0), (0, 1, 0), 0.2,
           A.material("SignLetters", P.LAMP_YELLOW, rough=0.5))
    body.box((0, 0.55, zf + 0.03), (W, 0.25, 0.08), M["dark"])
    body.box((0, 0.55, zr - 0.03), (W, 0.25, 0.08), M["dark"])
    body.box((0, 0.75, zf + 0.075), (0.5, 0.15, 0.01), M["plate"])
    body.build("Body", root)
    hl = A.MeshBuilder()
    for s in (1, -1):
        hl.box((s * (hw - 0.3), 0.95, zf + 0.008), (0.3, 0.18, 0.02), M["head"])
    hl.build("Headlights", root)
    bl = A.MeshBuilder()
    for s in (1, -1):
        bl.box((s * (hw - 0.2), 1.0, zr - 0.008), (0.2, 0.3, 0.02), M["brake"])
    bl.build("BrakeLights", root)
    for nm, x, z in (("WheelFrontLeft", hw - 0.22, 3.6), ("WheelFrontRight", -(hw - 0.22), 3.6),
                     ("WheelRearLeft", hw - 0.22, -2.6), ("WheelRearRight", -(hw - 0.22), -2.6)):
        mb = A.MeshBuilder()
        A.wheel(mb, M, 0.5, 0.32, 1 if x > 0 else -1)
        mb.build(nm, root, frame=A.xf((x, 0.5, z)), local=True)
    finish("Bus", out)


def truck(out):
    A.reset()
    M = mats(P.TRUCK_ORANGE)
    cargo = A.material("Cargo", P.TRUCK_BLUE, rough=0.7)
    deco = A.material("Decoration", P.MARKING_YELLOW, rough=0.6)
    wood = A.material("Wood", P.WOOD, rough=0.9)
    root = A.empty("Truck")
    L, W = 7.6, 2.4
    hw, zf, zr = W / 2, L / 2, -L / 2
    body = A.MeshBuilder()
    # Chassis and the cab in front.
    body.box((0, 0.75, 0), (1.0, 0.25, L - 0.3), M["dark"])
    cab_z0 = zf - 1.9
    body.loft([oct_section(cab_z0, hw, 0.7, 2.25, 0.1), oct_section(zf - 0.25, hw, 0.7, 2.3, 0.1),
               oct_section(zf, hw * 0.96, 0.75, 1.5, 0.1)], M["paint"])
    body.loft([oct_section(zf - 0.5, hw * 0.97, 1.5, 2.65, 0.12), oct_section(cab_z0, hw * 0.97, 1.5, 2.75, 0.12)],
              M["paint"])
    body.poly([(hw * 0.9, 1.65, zf - 0.27), (-hw * 0.9, 1.65, zf - 0.27), (-hw * 0.85, 2.5, zf - 0.5),
               (hw * 0.85, 2.5, zf - 0.5)], M["glass"], away=(0, 1.8, 0))
    for s in (1, -1):
        body.box((s * (hw + 0.003), 2.0, zf - 1.1), (0.01, 0.6, 0.7), M["glass"])
        body.box((s * (hw + 0.1), 2.0, zf - 0.4), (0.1, 0.25, 0.05), M["dark"])
    body.box((0, 0.85, zf + 0.02), (W * 0.98, 0.25, 0.1), M["chrome"])
    body.box((0, 1.2, zf + 0.003), (1.0, 0.3, 0.01), M["dark"])
    # The painted wooden goods body with its decorated tailgate.
    cz0, cz1 = zr, cab_z0 - 0.15
    cm = (cz0 + cz1) / 2
    clen = cz1 - cz0
    body.box((0, 0.95, cm), (W, 0.14, clen), wood)
    for s in (1, -1):
        body.box((s * (hw - 0.04), 1.65, cm), (0.08, 1.3, clen), cargo)
        body.box((s * (hw + 0.001), 1.9, cm), (0.01, 0.12, clen * 0.9), deco)
    body.box((0, 1.65, cz1 - 0.04), (W, 1.3, 0.08), cargo)
    body.box((0, 1.65, cz0 + 0.04), (W, 1.3, 0.08), cargo)
    body.box((0, 2.35, cz1 - 0.04), (W, 0.5, 0.08), cargo)
    A.text(body, "HORN OK PLEASE", (0, 1.45, cz0 - 0.005), (-1, 0, 0), (0, 1, 0), 0.26, deco)
    body.box((0, 1.9, cz0 - 0.002), (W * 0.9, 0.06, 0.01), deco)
    body.box((0, 0.75, zr + 0.05), (W * 0.9, 0.15, 0.1), M["dark"])
    body.box((0, 0.85, zr - 0.002), (0.5, 0.14, 0.01), M["plate"])
    body.build("Body", root)
    hl = A.MeshBuilder()
    for s in (1, -1):
        hl.cyl((s * (hw - 0.3), 1.15, zf), (s * (hw - 0.3), 1.15, zf + 0.02), 0.12, M["head"], n=10)
    hl.build("Headlights", root)
    bl = A.MeshBuilder()
    for s in (1, -1):
        bl.box((s * (hw - 0.2), 0.85, zr - 0.004), (0.22, 0.12, 0.02), M["brake"])
    bl.build("BrakeLights", root)
    for nm, x, z in (("WheelFrontLeft", hw - 0.25, zf - 1.2), ("WheelFrontRight", -(hw - 0.25), zf - 1.2),
                     ("WheelRearLeft", hw - 0.25, zr + 1.6), ("WheelRearRight", -(hw - 0.25), zr + 1.6)):
        mb = A.MeshBuilder()
        A.wheel(mb, M, 0.5, 0.3, 1 if x > 0 else -1)
        if "Rear" in nm:
            # Twin tyres at the back.
            inner = -0.32 if x > 0 else 0.32
            mb.cyl((inner - 0.14, 0, 0), (inner + 0.14, 0, 0), 0.5, M["tyre"], n=14, smooth=True)
        mb.build(nm, root, frame=A.xf((x, 0.5, z)), local=True)
    finish("Truck", out)


def main():
    out = A.out_dir()
    car("CarHatchback", P.CAR_RED, 3.7, 1.62, 2.4, 0.3, 0.28, 0.95, 1.5, (-1.7, -1.45, 0.05, 0.75), nose=0.5,
        tail=0.1, out=out)
    car("CarSedan", P.CAR_WHITE, 4.4, 1.72, 2.6, 0.31, 0.28, 0.92, 1.45, (-1.35, -0.85, 0.55, 1.05), nose=0.8,
        tail=0.6, out=out)
    car("CarTaxi", P.CAR_BLACK, 4.2, 1.66, 2.5, 0.31, 0.3, 0.98, 1.5, (-1.25, -0.85, 0.55, 0.95), nose=0.9,
        tail=0.55, extra=taxi_extra, roof_colour=P.TAXI_YELLOW, out=out)
    car("CarSuv", P.CAR_BLUE, 4.5, 1.85, 2.7, 0.36, 0.38, 1.15, 1.85, (-2.1, -1.95, 0.75, 1.25), nose=0.8,
        tail=0.15, out=out)
    bus(out)
    truck(out)


main()
