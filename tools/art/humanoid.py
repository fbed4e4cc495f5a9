"""People: one skeleton, a body built from rings along its bones with smooth
weights, a painted face, clothes, hair, props and the shared clips.

Everything is in the game's axes (x to the person's left, y up, z forward);
the clips are written as rotations about those axes, relative to the parent
bone, and turned into Blender's bone space when keyed.
"""

import math
import os

import bpy
from mathutils import Matrix, Quaternion, Vector

import artlib as A
import palette as P
import raster as R

BONES = [
    ("Hips", None), ("Spine", "Hips"), ("Chest", "Spine"), ("Neck", "Chest"), ("Head", "Neck"),
    ("LeftShoulder", "Chest"), ("LeftUpperArm", "LeftShoulder"), ("LeftLowerArm", "LeftUpperArm"),
    ("LeftHand", "LeftLowerArm"),
    ("RightShoulder", "Chest"), ("RightUpperArm", "RightShoulder"), ("RightLowerArm", "RightUpperArm"),
    ("RightHand", "RightLowerArm"),
    ("LeftUpperLeg", "Hips"), ("LeftLowerLeg", "LeftUpperLeg"), ("LeftFoot", "LeftLowerLeg"),
    ("LeftToes", "LeftFoot"),
    ("RightUpperLeg", "Hips"), ("RightLowerLeg", "RightUpperLeg"), ("RightFoot", "RightLowerLeg"),
    ("RightToes", "RightFoot"),
]
PARENT = dict(BONES)
A_POSE = 40.0  # arms, degrees out from hanging straight down

# Seat and entry geometry of the rickshaw the clips are posed for (see make_rickshaw.py).
SEAT_FLOOR_DROP = 0.80 - 0.34      # driver's seat point above the footboard
GRIP = (0.30, 1.08 - 0.80, 0.635 - 0.22)  # left grip relative to DriverSeat
BENCH_DROP = 0.74 - 0.34           # bench above the cab floor
ENTRY_TO_SEAT = (-0.40, 0.74, 1.05)  # PassengerSeat from EntryLeft, in EntryLeft's axes
ENTRY_FLOOR = 0.34


def lerp(a, b, t):
    return a + (b - a) * t


def smooth(e0, e1, x):
    if e1 == e0:
        return 1.0 if x >= e1 else 0.0
    t = max(0.0, min(1.0, (x - e0) / (e1 - e0)))
    return t * t * (3 - 2 * t)


def norm(w):
    w = {k: v for k, v in w.items() if v > 1e-4}
    s = sum(w.values())
    return {k: v / s for k, v in w.items()}


# ---------------------------------------------------------------- build and skeleton

class Build:
    """Proportions of one person. Lengths in metres."""

    def __init__(self, height=1.70, shoulders=1.0, hips=1.0, girth=1.0, belly=0.0, bump=0.0, bust=0.0,
                 limbs=1.0, head=1.0, legs=0.52, stoop=0.0, female=False, child=False):
        self.H = height
        self.s = height / 1.70
        self.female = female
        self.child = child
        s = self.s
        self.girth, self.belly, self.bump, self.bust, self.limbs, self.stoop = girth, belly, bump, bust, limbs, stoop
        self.hh = (0.23 if not child else 0.235) * (head if not child else 1.0) * (s if not child else 1.0)
        self.leg = legs * height
        self.head_y = height - self.hh * 0.92
        self.neck_len = (0.06 if not child else 0.045) * s
        self.neck_y = self.head_y - self.neck_len
        self.hips_y = self.leg + 0.035 * s
        T = self.neck_y - self.hips_y
        self.spine_y = self.hips_y + 0.20 * T
        self.chest_y = self.hips_y + 0.48 * T
        self.shoulder_w = (0.175 if not female else 0.155) * s * shoulders
        self.shoulder_y = self.neck_y - 0.05 * s
        self.hip_w = 0.082 * s * hips
        self.ankle_y = 0.075 * s
        self.knee_y = self.ankle_y + 0.50 * (self.leg - self.ankle_y)
        self.foot = 0.15 * height if not child else 0.16 * height
        arm = 0.92 if child else 1.0
        self.upper_arm = 0.172 * height * arm
        self.lower_arm = 0.150 * height * arm
        self.hand = 0.105 * height * arm

    def skeleton(self):
        """Bone heads and tails."""
        s = self.s
        j = {}
        j["Hips"] = ((0, self.hips_y, 0), (0, self.spine_y, 0.0))
        j["Spine"] = ((0, self.spine_y, 0), (0, self.chest_y, 0.0))
        j["Chest"] = ((0, self.chest_y, 0), (0, self.neck_y, -0.01 * s))
        j["Neck"] = ((0, self.neck_y, -0.01 * s), (0, self.head_y, 0.0))
        j["Head"] = ((0, self.head_y, 0), (0, self.H, 0.01 * s))
        d = Vector((math.sin(math.radians(A_POSE)), -math.cos(math.radians(A_POSE)), 0))
        for side, sx in (("Left", 1), ("Right", -1)):
            sh = Vector((sx * self.shoulder_w, self.shoulder_y, -0.015 * s))
            dd = Vector((sx * d.x, d.y, 0))
            el = sh + dd * self.upper_arm
            wr = el + dd * self.lower_arm
            tip = wr + dd * self.hand
            j[side + "Shoulder"] = ((sx * 0.03 * s, self.shoulder_y + 0.01 * s, -0.01 * s), tuple(sh))
            j[side + "UpperArm"] = (tuple(sh), tuple(el))
            j[side + "LowerArm"] = (tuple(el), tuple(wr))
            j[side + "Hand"] = (tuple(wr), tuple(tip))
            hip = (sx * self.hip_w, self.leg, 0)
            knee = (sx * self.hip_w * 0.95, self.knee_y, 0.005 * s)
            ankle = (sx * self.hip_w * 0.92, self.ankle_y, -0.01 * s)
            ball = (sx * self.hip_w * 0.95, 0.025 * s, 0.62 * self.foot)
            toe = (sx * self.hip_w * 0.95, 0.02 * s, 0.83 * self.foot)
            j[side + "UpperLeg"] = (hip, knee)
            j[side + "LowerLeg"] = (knee, ankle)
            j[side + "Foot"] = (ankle, ball)
            j[side + "Toes"] = (ball, toe)
        return {k: (Vector(a), Vector(b)) for k, (a, b) in j.items()}


# ---------------------------------------------------------------- rings and tubes

def superellipse(c, e=2.4):
    return math.copysign(abs(c) ** (2.0 / e), c)


def tube(mb, rings, mats, closed_start=False, closed_end=False, tile=0.25, uv_fn=None):
    """Rings: list of (points, weights per point). Faces between consecutive rings get
    mats[k]; faces point away from the rings' centres."""
    n = len(rings[0][0])
    verts, weights = [], []
    for pts, ws in rings:
        verts.extend(pts)
        weights.extend(ws)
    faces, fm, uvs = [], [], []
    # Arc length for tiling UVs.
    for k in range(len(rings) - 1):
        ca = sum(rings[k][0], Vector()) / n
        cb = sum(rings[k + 1][0], Vector()) / n
        for i in range(n):
            j = (i + 1) % n
            f = [k * n + i, k * n + j, (k + 1) * n + j, (k + 1) * n + i]
            pts = [verts[q] for q in f]
            if A.newell(pts).dot(sum(pts, Vector()) / 4 - (ca + cb) / 2) < 0:
                f = list(reversed(f))
            faces.append(f)
            fm.append(mats[k])
            uvs.append([uv_fn(verts[q], q) if uv_fn else tile_uv(verts[q], tile) for q in f])
    for cap, k in ((closed_start, 0), (closed_end, len(rings) - 1)):
        if not cap:
            continue
        c = sum(rings[k][0], Vector()) / n
        ci = len(verts)
        verts.append(c)
        w = {}
        for ws in rings[k][1]:
            for g, v in ws.items():
                w[g] = w.get(g, 0) + v / n
        weights.append(w)
        other = sum(rings[1 if k == 0 else k - 1][0], Vector()) / n
        for i in range(n):
            j = (i + 1) % n
            f = [k * n + i, k * n + j, ci]
            pts = [verts[q] for q in f]
            if A.newell(pts).dot(c - other) < 0:
                f = list(reversed(f))
            faces.append(f)
            fm.append(mats[k if k < len(mats) else -1])
            uvs.append([uv_fn(verts[q], q) if uv_fn else tile_uv(verts[q], tile) for q in f])
    mb.shared([tuple(v) for v in verts], faces, fm, uvs=uvs, smooth=True, weights=weights)


def tile_uv(p, tile):
    # Cylindrical enough for cloth patterns: angle around the body's vertical axis.
    return (math.atan2(p.x, p.z) / (2 * math.pi) * 0.9 / tile, p.y / tile)


def ring(center, axis, ref, ru, rv, n, e=2.0, offset=None):
    """Points around `center`, in the plane normal to `axis`; ru along `ref`."""
    a = Vector(axis).normalized()
    u = (Vector(ref) - a * Vector(ref).dot(a)).normalized()
    v = a.cross(u)
    out = []
    for i in range(n):
        t = 2 * math.pi * i / n
        cu, sv = math.cos(t), math.sin(t)
        rr_v = (rv[0] if sv >= 0 else rv[1]) if isinstance(rv, tuple) else rv
        out.append(Vector(center) + u * (ru * superellipse(cu, e)) + v * (rr_v * superellipse(sv, e)))
    return out


# ---------------------------------------------------------------- the body

def body(b, look, M):
    """The skinned body mesh for a Build and a look. Returns the MeshBuilder."""
    mb = A.MeshBuilder()
    sk = b.skeleton()
    s = b.s
    g = b.girth
    top_mat = M["Outfit"]
    low_mat = M["Lower"]
    skin = M["Skin"]
    waist_line = look.get("waist", 0.35)  # share of the torso below the top's hem (0: top covers all)

    # Torso: rings from the crotch up to the neck, y, half width, depth front, depth back, z offset.
    T = b.neck_y - b.hips_y
    hipw = (b.hip_w + 0.085 * s) * (1.08 if b.female else 1.0) * g
    waistw = (0.125 if not b.female else 0.115) * s * g
    chestw = (0.150 if not b.female else 0.135) * s * g * (1.0 + 0.1 * (b.shoulder_w / (0.175 * s) - 1))
    shw = b.shoulder_w + 0.035 * s
    hd, wd, cd = 0.100 * s * g, 0.085 * s * g, 0.105 * s * (g ** 0.5)
    if b.child:
        hipw, waistw, chestw, shw = hipw * 0.95, waistw * 1.05, chestw * 0.95, shw
    rows = [
        (b.leg - 0.05 * s, hipw * 0.78, hd * 0.8, hd * 0.85, 0.0),
        (b.leg + 0.015 * s, hipw, hd, hd * 1.05, -0.005),
        (b.hips_y + 0.16 * T, lerp(hipw, waistw, 0.55), wd + b.belly * 0.7 + b.bump * 0.6, wd, 0.0),
        (b.hips_y + 0.34 * T, waistw, wd + b.belly + b.bump, wd * 0.95, 0.0),
        (b.hips_y + 0.55 * T, chestw * 0.96, cd * 0.95 + b.belly * 0.5 + b.bump * 0.45 + b.bust * 0.6, cd * 0.95,
         0.0),
        (b.hips_y + 0.74 * T, chestw, cd + b.bust, cd, 0.0),
        (b.hips_y + 0.90 * T, shw * 0.92, cd * 0.85, cd * 0.9, -0.005),
        (b.neck_y - 0.005 * s, shw * 0.55, cd * 0.6, cd * 0.7, -0.01),
        (b.neck_y + 0.015 * s, 0.048 * s, 0.045 * s, 0.05 * s, -0.01),
    ]
    b.torso_rows = rows
    n = 12
    rings = []
    for k, (y, w, df, db, zo) in enumerate(rows):
        pts, ws = [], []
        for i in range(n):
            t = 2 * math.pi * i / n
            cx, sz = math.cos(t), math.sin(t)
            depth = df if sz > 0 else db
            p = Vector((w * superellipse(cx, 2.3), y, zo * s + depth * superellipse(sz, 2.3)))
            pts.append(p)
            ws.append(torso_weight(b, p, k, len(rows), hipw, shw))
        rings.append((pts, ws))
    waist_k = 2 if waist_line > 0.3 else 1 if waist_line > 0 else 0
    tmats = [low_mat if k < waist_k else top_mat for k in range(len(rows) - 1)]
    tmats[-1] = skin if look.get("neckline", "round") == "open" else top_mat
    tube(mb, rings, tmats, closed_start=True)

    # Neck and head.
    neck = []
    for y, f in ((b.neck_y - 0.01 * s, 0.0), (lerp(b.neck_y, b.head_y, 0.5), 0.5), (b.head_y + 0.02 * s, 1.0)):
        r = (0.055 if not b.female else 0.048) * s * (1.15 if b.child else 1.0)
        pts = ring((0, y, -0.01 * s), (0, 1, 0), (1, 0, 0), r, r * 1.05, 8)
        w = norm({"Chest": max(0.0, 0.5 - f), "Neck": 1 - abs(f - 0.5), "Head": max(0.0, f - 0.5)})
        neck.append((pts, [w] * 8))
    tube(mb, neck, [skin, skin], uv_fn=lambda p, q: SKIN_UV)
    head(mb, b, look, M)

    # Legs.
    for side, sx in (("Left", 1), ("Right", -1)):
        leg(mb, b, sk, side, sx, look, M)
        arm(mb, b, sk, side, sx, look, M)
        foot(mb, b, sk, side, sx, look, M)
        hand(mb, b, sk, side, sx, look, M)
    return mb


SKIN_UV = (0.02, 0.02)


def torso_weight(b, p, k, nrows, hipw, shw):
    y = p.y
    w = {}
    hs = smooth(b.spine_y - 0.06 * b.s, b.spine_y + 0.06 * b.s, y)
    sc = smooth(b.chest_y - 0.07 * b.s, b.chest_y + 0.07 * b.s, y)
    w["Hips"] = 1 - hs
    w["Spine"] = hs * (1 - sc)
    w["Chest"] = sc
    if k == nrows - 1:
        w = {"Chest": 0.5, "Neck": 0.5}
    # Shoulders pull the upper corners of the chest.
    side = "Left" if p.x > 0 else "Right"
    f = smooth(0.45, 0.95, abs(p.x) / shw) * smooth(b.chest_y + 0.3 * (b.neck_y - b.chest_y), b.neck_y, y)
    if f > 0 and k < nrows - 1:
        for key in w:
            w[key] *= 1 - 0.6 * f
        w[side + "Shoulder"] = 0.6 * f
    # Thighs pull the bottom of the hips.
    if k <= 1:
        fl = smooth(0.2, 0.9, abs(p.x) / hipw) * (0.5 if k == 0 else 0.2)
        for key in w:
            w[key] *= 1 - fl
        w[side + "UpperLeg"] = fl
    return norm(w)


def chain_rings(b, a, c, t_list, radii, weights, n, ref):
    """Rings along the segment a->c at fractions t with radii (ru, rv), weights per ring."""
    axis = (c - a).normalized()
    out = []
    for t, (ru, rv), w in zip(t_list, radii, weights):
        center = a + (c - a) * t
        out.append((ring(center, axis, ref, ru, rv, n), [norm(w)] * n))
    return out


def leg(mb, b, sk, side, sx, look, M):
    s = b.s * b.limbs
    hip, knee = sk[side + "UpperLeg"]
    _, ankle = sk[side + "LowerLeg"]
    U, L, F, H = side + "UpperLeg", side + "LowerLeg", side + "Foot", "Hips"
    fem = 1.1 if b.female else 1.0
    loose = look.get("loose", 1.0)
    thigh = 0.092 * s * fem * loose * (b.girth ** 0.5)
    rings = chain_rings(b, hip + Vector((-sx * 0.01 * b.s, 0.07 * b.s, 0)), knee,
                        [0.0, 0.35, 0.72, 0.93],
                        [(thigh / loose, thigh * 1.05 / loose), (thigh * 0.86 / loose ** 0.5, thigh * 0.9 / loose ** 0.5),
                         (0.062 * s * loose, 0.066 * s * loose),
                         (0.054 * s * loose, 0.058 * s * loose)],
                        [{H: 0.4, U: 0.6}, {U: 1}, {U: 1}, {U: 0.8, L: 0.2}], 8, (1, 0, 0))
    rings += chain_rings(b, knee, ankle, [0.0, 0.12, 0.35, 0.75, 1.0],
                         [(0.055 * s * loose, 0.059 * s * loose), (0.056 * s * loose, 0.062 * s * loose),
                          (0.061 * s * loose, 0.066 * s * loose), (0.045 * s * loose, 0.047 * s * loose),
                          (0.036 * s, 0.038 * s)],
                         [{U: 0.5, L: 0.5}, {U: 0.2, L: 0.8}, {L: 1}, {L: 1}, {L: 0.7, F: 0.3}], 8, (1, 0, 0))
    hem = look.get("leg_hem", 1.0)  # share of the leg covered by the lower garment (1: to the ankle)
    mats = []
    for k in range(len(rings) - 1):
        frac = (k + 0.5) / (len(rings) - 1)
        mats.append(M["Lower"] if frac < hem else M.get("Socks", M["Skin"]) if frac > 0.8 else M["Skin"])
    uv = None if hem > 0 else (lambda p, q: SKIN_UV)
    if hem < 1:
        def uv(p, q, hem=hem):
            return tile_uv(p, 0.25) if p.y > lerp(b.leg, b.ankle_y, hem) - 0.02 else SKIN_UV
    tube(mb, rings, mats, closed_end=True, uv_fn=uv)


def arm(mb, b, sk, side, sx, look, M):
    s = b.s * b.limbs * (1.08 if not b.female else 0.95)
    sh, el = sk[side + "UpperArm"]
    _, wr = sk[side + "LowerArm"]
    S, U, L, Hn = side + "Shoulder", side + "UpperArm", side + "LowerArm", side + "Hand"
    inner = sh + Vector((-sx * 0.035 * b.s, -0.012 * b.s, 0))
    loose = look.get("sleeve_loose", 1.0)
    rings = chain_rings(b, inner, el, [0.0, 0.2, 0.55, 0.92],
                        [(0.050 * s * loose, 0.050 * s * loose), (0.051 * s * loose, 0.049 * s * loose),
                         (0.044 * s * loose, 0.043 * s * loose), (0.037 * s * loose, 0.037 * s * loose)],
                        [{"Chest": 0.3, S: 0.5, U: 0.2}, {S: 0.3, U: 0.7}, {U: 1}, {U: 0.8, L: 0.2}], 8, (0, 0, 1))
    rings += chain_rings(b, el, wr, [0.0, 0.15, 0.55, 1.0],
                         [(0.036 * s, 0.036 * s), (0.038 * s, 0.036 * s), (0.033 * s, 0.030 * s),
                          (0.026 * s, 0.022 * s)],
                         [{U: 0.5, L: 0.5}, {U: 0.15, L: 0.85}, {L: 1}, {L: 0.7, Hn: 0.3}], 8, (0, 0, 1))
    sleeve = look.get("sleeve", 1.0)  # share of the arm in the top's sleeve
    mats = []
    for k in range(len(rings) - 1):
        frac = k / (len(rings) - 1)
        mats.append(M["Outfit"] if frac < sleeve - 1e-6 else M["Skin"])
    cut = (len(rings) - 1) * sleeve

    def uv(p, q):
        k = q // 8
        return tile_uv(p, 0.25) if k <= cut and sleeve > 0 else SKIN_UV
    tube(mb, rings, mats, closed_end=True, uv_fn=uv)


def hand(mb, b, sk, side, sx, look, M):
    wr, tip = sk[side + "Hand"]
    s = b.s * (0.95 if b.female else 1.0)
    a = (tip - wr).normalized()
    # The palm faces the thigh, the thumb forward.
    width = Vector((0, 0, 1))
    thick = a.cross(width).normalized() * sx
    Hn = side + "Hand"
    L = side + "LowerArm"
    ln = (tip - wr).length
    secs = []
    for t, hw, ht in ((0.0, 0.030, 0.018), (0.45, 0.042, 0.020), (0.75, 0.040, 0.016), (1.0, 0.030, 0.012)):
        c = wr + a * (ln * t) + thick * (-0.004 * s)
        pts = [c + width * (hw * s * x) + thick * (ht * s * y) for x, y in
               ((1, 1), (-1, 1), (-1, -1), (1, -1))]
        secs.append((pts, [norm({Hn: 1.0 if t > 0 else 0.75, L: 0.0 if t > 0 else 0.25})] * 4))
    tube(mb, secs, [M["Skin"]] * 3, closed_start=True, closed_end=True, uv_fn=lambda p, q: SKIN_UV)
    # Thumb.
    base = wr + a * (ln * 0.25) + width * (0.035 * s)
    tip2 = base + (a * 0.6 + width * 0.5).normalized() * 0.05 * s
    th = []
    for c, r in ((base, 0.013 * s), (tip2, 0.010 * s)):
        th.append((ring(c, tip2 - base, thick, r, r, 5), [{Hn: 1.0}] * 5))
    tube(mb, th, [M["Skin"]], closed_end=True, uv_fn=lambda p, q: SKIN_UV)
    for extra in look.get("wrist", []):
        if extra == side or extra == "both":
            r = 0.032 * s
            c = wr + a * (-0.02 * b.s)
            bands = [(ring(c + a * d, a, (0, 0, 1), r, r, 8), [{L: 0.6, Hn: 0.4}] * 8) for d in (0.0, 0.02)]
            tube(mb, bands, [M["Accent"]], uv_fn=lambda p, q: SKIN_UV)


def foot(mb, b, sk, side, sx, look, M):
    ankle, ball = sk[side + "Foot"]
    _, toe = sk[side + "Toes"]
    s = b.s
    Fo, T, L = side + "Foot", side + "Toes", side + "LowerLeg"
    shoe = look.get("shoes", "shoe")
    x = ankle.x
    secs = []
    prof = [(-0.05, 0.0, 0.07, 0.036, {L: 0.15, Fo: 0.85}),
            (0.02, 0.0, 0.085, 0.04, {Fo: 1}),
            (ball.z, 0.0, 0.045, 0.044, {Fo: 0.5, T: 0.5}),
            (toe.z + 0.005 * s, 0.0, 0.03, 0.034, {T: 1})]
    for z, y0, h, hw, w in prof:
        zz = z if abs(z) > 0.03 * s or z > 0.01 else z * s
        pts = []
        for px, py in ((hw, y0), (hw, y0 + h * 0.8), (hw * 0.6, y0 + h), (-hw * 0.6, y0 + h), (-hw, y0 + h * 0.8),
                       (-hw, y0)):
            pts.append(Vector((x + px * s * 1.0, py * s, zz)))
        secs.append((pts, [norm(w)] * 6))
    mat = M["Shoes"] if shoe in ("shoe", "boot") else M["Skin"]
    tube(mb, secs, [mat] * 3, closed_start=True, closed_end=True,
         uv_fn=(lambda p, q: SKIN_UV) if mat is M["Skin"] else None)
    if shoe == "sandal":
        sole = []
        for z, w in ((-0.06 * s, {Fo: 1}), (ball.z, {Fo: 0.5, T: 0.5}), (toe.z + 0.02 * s, {T: 1})):
            pts = [Vector((x + px * s, py, z)) for px, py in ((0.05, 0.0), (0.05, 0.012), (-0.05, 0.012),
                                                              (-0.05, 0.0))]
            sole.append((pts, [w] * 4))
        tube(mb, sole, [M["Shoes"]] * 2, closed_start=True, closed_end=True)


def head(mb, b, look, M):
    hh = b.hh
    s = b.s
    y0 = b.head_y - 0.08 * hh
    rx = 0.37 * hh * (1.05 if b.child else 1.0)
    rz = 0.44 * hh
    zc = 0.025 * hh
    prof = [(0.0, 0.30, 0.35, 0.30), (0.12, 0.62, 0.62, 0.18), (0.30, 0.88, 0.86, 0.06), (0.50, 1.0, 0.98, 0.0),
            (0.66, 1.0, 1.0, 0.0), (0.80, 0.92, 0.93, -0.02), (0.92, 0.66, 0.70, -0.04), (1.0, 0.2, 0.22, -0.06)]
    n = 12
    rings = []
    for t, fx, fz, dz in prof:
        y = y0 + t * hh * 1.05
        pts = []
        for i in range(n):
            a = 2 * math.pi * i / n
            cx, sz = math.cos(a), math.sin(a)
            zz = zc + dz * hh + fz * rz * superellipse(sz, 2.2) * (0.9 if sz < 0 else 1.0)
            pts.append(Vector((fx * rx * superellipse(cx, 2.2), y, zz)))
        rings.append((pts, [{"Head": 1.0}] * n))
    ytop = y0 + hh * 1.05

    def uv(p, q):
        return (0.5 + 0.5 * p.x / (rx * 1.05), (p.y - y0) / (ytop - y0))

    # Faces on the back half of the head take the plain skin corner, so the face
    # painted on the front never smears round the back.
    start = len(mb.faces)
    tube(mb, rings, [M["Skin"]] * (len(rings) - 1), closed_start=True, closed_end=True, uv_fn=uv)
    for fi in range(start, len(mb.faces)):
        idx, mi, uvs, sm = mb.faces[fi]
        cz = sum(mb.verts[k].z for k in idx) / len(idx)
        if cz < zc - 0.1 * rz:
            mb.faces[fi] = (idx, mi, [SKIN_UV] * len(idx), sm)
    # Nose and ears.
    ny = y0 + 0.36 * hh
    nz = zc + rz * 0.98
    nose = [Vector((0, ny + 0.09 * hh, nz - 0.01 * hh)), Vector((0.05 * hh, ny, nz - 0.02 * hh)),
            Vector((-0.05 * hh, ny, nz - 0.02 * hh)), Vector((0, ny - 0.005 * hh, nz + 0.075 * hh))]
    mb.shared([tuple(v) for v in nose], [[0, 1, 3], [0, 3, 2], [1, 2, 3]], [M["Skin"]] * 3,
              uvs=[[SKIN_UV] * 3] * 3, smooth=False, weights=[{"Head": 1.0}] * 4)
    for sx in (1, -1):
        c = Vector((sx * rx * 0.98, y0 + 0.55 * hh, zc - 0.02 * hh))
        mb.box(tuple(c), (0.03 * hh, 0.22 * hh, 0.14 * hh), M["Skin"], weights={"Head": 1.0})
        for fi in range(len(mb.faces) - 6, len(mb.faces)):
            idx, mi, uvs, sm = mb.faces[fi]
            mb.faces[fi] = (idx, mi, [SKIN_UV] * len(idx), sm)
    b.head_dims = (y0, ytop, rx, rz, zc)
    b.head_prof = (prof, y0, hh, rx, rz, zc)


# ---------------------------------------------------------------- hair, garments, props

def cap(mb, b, mat, front, back, k=1.07, weights=None, rings=4, segs=12, top_lift=0.0):
    """Hair (or a cap) hugging the head: from `front` (share of the head's height, at the
    face) and `back` (at the nape) up to the crown, `k` times the head's size."""
    prof, y0, hh, rx, rz, zc = b.head_prof
    ts = [p[0] for p in prof]

    def at(t):
        for i in range(len(prof) - 1):
            if ts[i] <= t <= ts[i + 1]:
                f = (t - ts[i]) / (ts[i + 1] - ts[i])
                return [lerp(prof[i][c], prof[i + 1][c], f) for c in range(1, 4)]
        return list(prof[-1][1:])

    cen = Vector((0, y0 + 0.5 * hh, zc))
    verts = []
    for j in range(rings + 1):
        for i in range(segs):
            a = 2 * math.pi * i / segs
            cx, sz = math.cos(a), math.sin(a)
            f = (1 + sz) / 2
            tc = lerp(back, front, f)
            t = lerp(tc, 1.0, j / rings) if j < rings else 0.985
            fx, fz, dz = at(t)
            p = Vector((fx * rx * superellipse(cx, 2.2), y0 + t * hh * 1.05,
                        zc + dz * hh + fz * rz * superellipse(sz, 2.2) * (0.9 if sz < 0 else 1.0)))
            p = cen + (p - cen) * k + Vector((0, top_lift * (j / rings), 0))
            verts.append(p)
    top = Vector((0, y0 + hh * 1.05, zc))
    top = cen + (top - cen) * k + Vector((0, top_lift, 0))
    verts.append(top)
    ti = len(verts) - 1
    faces = []
    for j in range(rings):
        for i in range(segs):
            i2 = (i + 1) % segs
            faces.append([j * segs + i, j * segs + i2, (j + 1) * segs + i2, (j + 1) * segs + i])
    for i in range(segs):
        faces.append([rings * segs + i, rings * segs + (i + 1) % segs, ti])
    fixed = []
    for f in faces:
        pts = [verts[q] for q in f]
        if A.newell(pts).dot(sum(pts, Vector()) / len(pts) - cen) < 0:
            f = list(reversed(f))
        fixed.append(f)
    inner = [list(reversed(f)) for f in fixed]
    w = weights or {"Head": 1.0}
    mb.shared([tuple(v) for v in verts], fixed + inner, [mat] * (2 * len(fixed)),
              uvs=[[SKIN_UV] * len(f) for f in fixed + inner], smooth=True, weights=[w] * len(verts))


def hair(mb, b, look, M):
    y0, ytop, rx, rz, zc = b.head_dims
    hh = b.hh
    style = look.get("hair", "short")
    mat = M["Hair"]
    H = {"Head": 1.0}
    if style in ("short", "messy"):
        cap(mb, b, mat, 0.80, 0.34, k=1.06)
    if style in ("long", "bun", "braid", "two_braids", "ponytail", "bob", "veil"):
        cap(mb, b, mat, 0.78, 0.22, k=1.06)
    if style == "messy":
        for x, z in ((0.3, 0.4), (-0.35, 0.3), (0.0, -0.2), (0.45, -0.3), (-0.2, 0.6)):
            mb.sphere((x * rx, ytop - 0.05 * hh, zc + z * rz), (0.3 * rx, 0.12 * hh, 0.3 * rz), mat, segs=6,
                      rings=3, weights=H)
    if style == "long":
        mb.box((0, y0 + 0.15 * hh, zc - rz * 0.82), (rx * 1.8, hh * 0.95, 0.06 * hh), mat,
               weights={"Head": 0.6, "Neck": 0.4})
    if style == "bob":
        cap(mb, b, mat, 0.76, 0.08, k=1.12)
    if style == "bun":
        mb.sphere((0, y0 + 0.55 * hh, zc - rz * 1.1), (0.3 * rx, 0.24 * hh, 0.26 * rz), mat, segs=8, rings=5,
                  weights=H)
    if style == "ponytail":
        base = Vector((0, y0 + 0.6 * hh, zc - rz * 1.0))
        tip = Vector((0, y0 - 0.15 * hh, zc - rz * 1.25))
        mb.cyl(tuple(base), tuple(tip), 0.10 * hh, mat, n=6, r1=0.03 * hh, smooth=True,
               weights={"Head": 0.8, "Neck": 0.2})
    if style == "braid":
        for i in range(6):
            t = i / 5
            c = (0, lerp(y0 + 0.35 * hh, b.chest_y + 0.02, t), zc - rz * 1.0 - 0.02 * t)
            w = norm({"Head": 1 - t, "Neck": 0.3 * (1 - abs(t - 0.5) * 2), "Chest": t})
            mb.sphere(c, (0.07 * hh, 0.1 * hh, 0.07 * hh), mat, segs=6, rings=3, weights=w)
    if style == "two_braids":
        for sx in (1, -1):
            for i in range(5):
                t = i / 4
                c = (sx * rx * lerp(0.95, 1.05, t), lerp(y0 + 0.3 * hh, b.neck_y - 0.08, t), zc - rz * 0.5 + 0.03 * t)
                w = norm({"Head": 1 - t, "Chest": t})
                mb.sphere(c, (0.06 * hh, 0.09 * hh, 0.06 * hh), mat, segs=6, rings=3, weights=w)
            mb.sphere((sx * rx * 1.05, b.neck_y - 0.11, zc - rz * 0.47), (0.07 * hh, 0.045 * hh, 0.07 * hh),
                      M["Accent"], segs=6, rings=3, weights={"Chest": 1.0})
    if style == "bald":
        # A ring of hair round the back and sides; the crown is bare.
        cap(mb, b, mat, 0.62, 0.30, k=1.04, rings=2)
        cap(mb, b, M["Skin"], 0.78, 0.62, k=1.045, rings=3)
    if style == "turban":
        cap(mb, b, M["Accent"], 0.74, 0.30, k=1.16, top_lift=0.05 * hh)
        cap(mb, b, M["Accent"], 0.70, 0.55, k=1.22, rings=2, top_lift=0.02 * hh)
    if style == "cap":
        cap(mb, b, mat, 0.78, 0.36, k=1.05)
        cap(mb, b, M["Accent"], 0.80, 0.62, k=1.10, top_lift=0.02 * hh)
        mb.box((0, y0 + 0.80 * hh, zc + rz * 1.15), (rx * 1.5, 0.03 * hh, 0.42 * hh), M["Accent"], weights=H)
    if style == "hat":
        cap(mb, b, mat, 0.76, 0.34, k=1.06)
        yb = y0 + 0.80 * hh
        mb.cyl((0, yb, zc), (0, yb + 0.025 * hh, zc), rx * 2.2, M["Accent"], n=14, weights=H)
        mb.cyl((0, yb, zc), (0, ytop + 0.1 * hh, zc), rx * 1.2, M["Accent"], n=12, r1=rx * 1.0, weights=H)
        mb.cyl((0, yb + 0.02 * hh, zc), (0, yb + 0.12 * hh, zc), rx * 1.21, M["Lower"], n=12, caps=False,
               weights=H)
    if style == "veil":
        veil = M.get("Accent2", M["Accent"])
        cap(mb, b, veil, 0.82, 0.05, k=1.16, top_lift=0.02 * hh)
        mb.box((0, y0 + 0.05 * hh, zc - rz * 0.95), (rx * 2.1, hh * 0.9, 0.05 * hh), veil,
               weights={"Head": 0.5, "Neck": 0.5})


def torso_at(b, y):
    """Half width, front and back depth and z offset of the torso at height y."""
    rows = b.torso_rows
    if y <= rows[0][0]:
        return rows[0][1:]
    for i in range(len(rows) - 1):
        if rows[i][0] <= y <= rows[i + 1][0]:
            f = (y - rows[i][0]) / (rows[i + 1][0] - rows[i][0])
            return tuple(lerp(rows[i][c], rows[i + 1][c], f) for c in range(1, 5))
    return rows[-1][1:]


def skirt(mb, b, M, mat, top_y, hem_y, flare, n=14):
    """A skirt, sari or tunic from top_y (hugging the torso) over the hips down to hem_y,
    widening by `flare`. The front rides on the thighs and shins, the back on the hips."""
    sk = b.skeleton()
    knee_y = b.knee_y
    hip_y = b.leg + 0.015 * b.s
    levels = [top_y, hip_y] + [lerp(hip_y, hem_y, k / 4) for k in (1, 2, 3, 4)]
    if hem_y > hip_y - 0.05:
        levels = [top_y, hem_y]
    w_hip, df_hip, db_hip, _ = torso_at(b, hip_y)
    # Wide enough for the thighs too, so they never poke through at the hips.
    w_hip = max(w_hip, b.hip_w + 0.1 * b.s * (1.1 if b.female else 1.0)) + 0.01
    rings = []
    for li, y in enumerate(levels):
        if y >= hip_y:
            w, df, db, zo = torso_at(b, y)
            w, df, db = w + 0.018, df + 0.018, db + 0.016
        else:
            t = (hip_y - y) / max(hip_y - hem_y, 1e-3)
            f = lerp(1.0, flare, t)
            w = (w_hip + 0.015) * f
            df = lerp(df_hip + 0.015, w * 0.8, t) * f ** 0.3
            db = lerp(db_hip + 0.012, w * 0.75, t) * f ** 0.3
            zo = 0.0
        pts, ws = [], []
        for i in range(n):
            a = 2 * math.pi * i / n
            ca, sa = math.cos(a), math.sin(a)
            p = Vector((w * superellipse(ca, 2.3), y, zo * b.s + (df if sa > 0 else db) * superellipse(sa, 2.3)))
            pts.append(p)
            ws.append(skirt_weight(b, p, top_y, w, sa))
        rings.append((pts, ws))
    span = max(top_y - hem_y, 1e-3)

    def uv(p, q):
        a = math.atan2(p.x, p.z)
        return (a / (2 * math.pi) * 4, (p.y - hem_y) / span)
    tube(mb, rings, [mat] * (len(rings) - 1), uv_fn=uv)
    inner = [([p + (Vector((0, p.y, 0)) - p).normalized() * 0.004 for p in pts], ws) for pts, ws in rings]
    tube_inward(mb, inner, [mat] * (len(rings) - 1), uv_fn=uv)


def skirt_weight(b, p, top_y, w, front):
    ff = smooth(-0.5, 0.6, front)  # 1 at the front, 0 at the back
    down = smooth(top_y, b.knee_y + 0.05 * b.s, p.y)
    down = 1 - smooth(b.knee_y + 0.05 * b.s, top_y, p.y)
    ls = down * lerp(0.25, 0.9, ff)
    low = smooth(b.knee_y + 0.04 * b.s, b.knee_y - 0.12 * b.s, p.y) * lerp(0.2, 1.0, ff)
    side = p.x / max(w, 1e-3)
    sl, sr = smooth(-0.6, 0.6, side), smooth(-0.6, 0.6, -side)
    tot = sl + sr
    out = {"Hips": 1 - ls}
    for name, f in (("Left", sl / tot), ("Right", sr / tot)):
        out[name + "UpperLeg"] = ls * f * (1 - low)
        out[name + "LowerLeg"] = ls * f * low
    return norm(out)


def tube_inward(mb, rings, mats, uv_fn=None):
    n = len(rings[0][0])
    verts, weights = [], []
    for pts, ws in rings:
        verts.extend(pts)
        weights.extend(ws)
    faces, fm = [], []
    for k in range(len(rings) - 1):
        ca = sum(rings[k][0], Vector()) / n
        cb = sum(rings[k + 1][0], Vector()) / n
        for i in range(n):
            j = (i + 1) % n
            f = [k * n + i, k * n + j, (k + 1) * n + j, (k + 1) * n + i]
            pts = [verts[q] for q in f]
            if A.newell(pts).dot(sum(pts, Vector()) / 4 - (ca + cb) / 2) > 0:
                f = list(reversed(f))
            faces.append(f)
            fm.append(mats[k])
    mb.shared([tuple(v) for v in verts], faces, fm,
              uvs=[[uv_fn(verts[q], q) if uv_fn else tile_uv(verts[q], 0.25) for q in f] for f in faces],
              smooth=True, weights=weights)


def drape(mb, b, M, mat, width=0.09):
    """A sari's pallu or a dupatta: a band from the right hip over the left shoulder."""
    s = b.s
    T = b.neck_y - b.hips_y
    pts_front = [(-0.11 * s, b.hips_y + 0.05 * T, 0.11 * s), (-0.02 * s, b.hips_y + 0.45 * T, 0.125 * s + b.bust),
                 (0.08 * s, b.hips_y + 0.80 * T, 0.105 * s + b.bust * 0.5), (0.14 * s, b.neck_y, 0.02 * s),
                 (0.13 * s, b.neck_y - 0.02, -0.09 * s), (0.10 * s, b.hips_y + 0.5 * T, -0.125 * s),
                 (0.06 * s, b.hips_y + 0.05 * T, -0.12 * s)]
    verts, ws = [], []
    for i, p in enumerate(pts_front):
        c = Vector(p)
        out = Vector((c.x, 0, c.z)).normalized()
        c = c + out * (0.012 * s + b.bump * 0.3 * (1 if i < 2 else 0))
        side = Vector((0.7, 0.7, 0)).normalized() * width * s * 0.5
        for sgn in (1, -1):
            verts.append(c + side * sgn)
            wt = torso_weight_simple(b, c.y)
            ws.append(wt)
    faces = []
    for i in range(len(pts_front) - 1):
        a, bb, c, d = 2 * i, 2 * i + 1, 2 * i + 3, 2 * i + 2
        faces.append([a, bb, c, d])
        faces.append([d, c, bb, a])
    mb.shared([tuple(v) for v in verts], faces, [mat] * len(faces),
              uvs=[[tile_uv(verts[q], 0.25) for q in f] for f in faces], smooth=True, weights=ws)


def torso_weight_simple(b, y):
    hs = smooth(b.spine_y - 0.06 * b.s, b.spine_y + 0.06 * b.s, y)
    sc = smooth(b.chest_y - 0.07 * b.s, b.chest_y + 0.07 * b.s, y)
    return norm({"Hips": 1 - hs, "Spine": hs * (1 - sc), "Chest": sc})


def props(mb, b, look, M):
    s = b.s
    sk = b.skeleton()
    T = b.neck_y - b.hips_y
    for item in look.get("props", []):
        if item == "stick":
            wr, tip = sk["RightHand"]
            top = wr + (tip - wr) * 0.5
            mb.cyl(tuple(top + Vector((0, 0.05, 0.03))), (top.x - 0.02, 0.0, top.z + 0.1), 0.012, M["Accent"], n=6,
                   weights={"RightHand": 1.0})
            mb.cyl(tuple(top + Vector((0, 0.05, 0.03))), tuple(top + Vector((0, 0.06, 0.12))), 0.013, M["Accent"],
                   n=6, weights={"RightHand": 1.0})
        if item == "briefcase":
            wr, tip = sk["RightHand"]
            c = tip + Vector((0.02, -0.15, 0.0))
            mb.box(tuple(c), (0.09, 0.28, 0.38), M["Accent"], weights={"RightHand": 1.0})
            mb.box(tuple(c + Vector((0, 0.16, 0))), (0.02, 0.03, 0.12), M["Shoes"], weights={"RightHand": 1.0})
        if item == "backpack":
            c = (0, b.hips_y + 0.62 * T, -(0.105 * s + 0.09 * s))
            mb.box(c, (0.28 * s, 0.36 * s, 0.16 * s), M["Accent"], weights={"Chest": 0.8, "Spine": 0.2})
            for sx in (1, -1):
                mb.box((sx * 0.09 * s, b.hips_y + 0.86 * T, 0.0), (0.04 * s, 0.03, 0.23 * s), M["Accent"],
                       weights={"Chest": 1.0})
        if item == "guitar":
            c = Vector((0.02, b.hips_y + 0.45 * T, -(0.105 * s + 0.07)))
            m = A.about(tuple(c), (0, 0, 18))
            case = M.get("Accent2", M["Accent"])
            mb.box(tuple(c), (0.36, 1.0, 0.11), case, m=m, weights={"Chest": 0.85, "Spine": 0.15})
            mb.box(tuple(c + Vector((0, -0.25, 0))), (0.40, 0.36, 0.12), case, m=m,
                   weights={"Chest": 0.85, "Spine": 0.15})
            mb.box((0.0, b.hips_y + 0.8 * T, 0.0), (0.35 * s, 0.03, 0.23 * s), M["Shoes"],
                   m=A.about((0, b.hips_y + 0.8 * T, 0), (0, 0, -35)), weights={"Chest": 1.0})
        if item == "camera":
            c = (0.0, b.hips_y + 0.5 * T, 0.11 * s + b.belly + 0.05)
            mb.box(c, (0.13, 0.08, 0.07), M["Shoes"], weights={"Chest": 0.6, "Spine": 0.4})
            mb.cyl((0, c[1], c[2] + 0.035), (0, c[1], c[2] + 0.07), 0.025, M["Shoes"], n=8,
                   weights={"Chest": 0.6, "Spine": 0.4})
        if item == "tie":
            y1, y0 = b.neck_y - 0.01, b.hips_y + 0.3 * T
            z = 0.105 * s + b.belly * 0.6 + 0.012
            pts = [(0.02, y1, z), (-0.02, y1, z), (-0.035, y0 + 0.04, z + b.belly * 0.3), (0, y0, z + b.belly * 0.3),
                   (0.035, y0 + 0.04, z + b.belly * 0.3)]
            ws = [torso_weight_simple(b, p[1]) for p in pts]
            mb.shared(pts, [[0, 1, 2, 3, 4]], [M.get("Accent2", M["Accent"])], uvs=[[SKIN_UV] * 5], smooth=False,
                      weights=ws)
        if item == "stethoscope":
            pts = []
            for i in range(9):
                a = math.pi * i / 8
                pts.append(Vector((0.09 * s * math.cos(a), b.neck_y - 0.02 - 0.17 * s * math.sin(a) ** 1.5,
                                   0.10 * s + 0.03 - 0.05 * (1 - math.sin(a)))))
            for i in range(8):
                mb.cyl(tuple(pts[i]), tuple(pts[i + 1]), 0.007, M["Shoes"], n=5,
                       weights=torso_weight_simple(b, pts[i].y) if pts[i].y < b.chest_y + 0.1 else {"Chest": 1.0})
            mb.cyl(tuple(pts[4]), tuple(pts[4] + Vector((0, -0.05, 0.01))), 0.015, M["Accent"], n=6,
                   weights={"Chest": 1.0})
        if item == "necklace":
            r = 0.06 * s
            for i in range(10):
                a0, a1 = math.pi * (1 + i / 10), math.pi * (1 + (i + 1) / 10)
                p0 = (r * math.cos(a0) * 1.2, b.neck_y - 0.03 + 0.03 * math.sin(a0), -r * math.sin(a0) * 1.5)
                p1 = (r * math.cos(a1) * 1.2, b.neck_y - 0.03 + 0.03 * math.sin(a1), -r * math.sin(a1) * 1.5)
                mb.cyl(p0, p1, 0.008, M["Accent"], n=4, weights={"Chest": 1.0})
        if item == "towel":
            y1 = b.shoulder_y + 0.03
            pts = [(0.10 * s, b.hips_y + 0.55 * T, 0.13 * s), (0.13 * s, y1, 0.05 * s), (0.13 * s, y1, -0.07 * s),
                   (0.10 * s, b.hips_y + 0.6 * T, -0.13 * s)]
            verts, ws, faces = [], [], []
            for p in pts:
                for dx in (0.05, -0.05):
                    verts.append((p[0] + dx, p[1] + (0.01 if p[1] > y1 - 0.01 else 0), p[2]))
                    ws.append(norm({"Chest": 0.7, "LeftShoulder": 0.3}) if p[1] > y1 - 0.01 else {"Chest": 1.0})
            for i in range(3):
                a, bb, c, d = 2 * i, 2 * i + 1, 2 * i + 3, 2 * i + 2
                faces += [[a, bb, c, d], [d, c, bb, a]]
            mb.shared(verts, faces, [M["Accent"]] * len(faces), smooth=True, weights=ws)
        if item == "bag":
            c = (0.24 * s, b.hips_y - 0.02, 0.0)
            mb.box(c, (0.07, 0.26, 0.24), M["Accent"], weights={"Hips": 1.0})
            mb.cyl((0.16 * s, b.neck_y, 0.05), (0.24 * s, b.hips_y + 0.1, 0.0), 0.012, M["Accent"], n=4,
                   weights={"Chest": 1.0})
        if item == "basket":
            y = b.H + 0.02
            mb.cyl((0, y, 0.01), (0, y + 0.12, 0.01), 0.18, M["Accent"], n=10, r1=0.24,
                   weights={"Head": 1.0})
            for i, col in enumerate((P.CAR_RED, P.LEAF, P.AWNING_ORANGE, P.LEAF_LIGHT)):
                a = 2 * math.pi * i / 4
                mb.sphere((0.09 * math.cos(a), y + 0.13, 0.01 + 0.09 * math.sin(a)), 0.06,
                          A.material("Produce%d" % i, col), segs=6, rings=4, weights={"Head": 1.0})
        if item == "bindi_tikka":
            y0, ytop, rx, rz, zc = b.head_dims
            mb.sphere((0, y0 + 0.82 * b.hh, zc + rz * 0.98), 0.012, M["Accent"], segs=6, rings=3,
                      weights={"Head": 1.0})
        if item == "flute":
            wr, tip = sk["RightHand"]
            mb.cyl(tuple(wr + Vector((0, 0, 0.2))), tuple(wr + Vector((0.0, 0.05, -0.25))), 0.012, M["Accent"], n=6,
                   weights={"RightHand": 1.0})


# ---------------------------------------------------------------- faces

def face_texture(look, path):
    """The head's texture: plain skin with the face in the middle (seen from the front)."""
    S = 128
    skin = R.hex_rgb(look["skin"])
    img = R.Image(S, S, skin + (1.0,))
    f = look.get("face", {})
    hair = R.hex_rgb(look.get("hair_colour", P.HAIR_BLACK))

    def px(u, v):
        return u * S, (1 - v) * S

    def m(shape):
        return R.mask(S, S, shape, ss=3)

    shade = R.mix(skin, (0.35, 0.2, 0.15), 0.25)
    eye_v = f.get("eye_v", 0.50)
    eye_du = f.get("eye_du", 0.175)
    # Cheeks.
    if f.get("blush"):
        for su in (-1, 1):
            cx, cy = px(0.5 + su * 0.24, eye_v - 0.13)
            img.paint(R.blur(m(R.circle(cx, cy, 8)), S, S, 3), R.hex_rgb(f["blush"]), 0.45)
    # Nose shadow and the philtrum.
    cx, cy = px(0.5, eye_v - 0.15)
    img.paint(R.blur(m(R.ellipse(cx, cy, 6, 3)), S, S, 2), shade, 0.6)
    # Eyes.
    for su in (-1, 1):
        cx, cy = px(0.5 + su * eye_du, eye_v)
        img.paint(m(R.ellipse(cx, cy, 7.5, 4.2)), R.hex_rgb(P.EYE_WHITE))
        img.paint(m(R.circle(cx + su * 0.3, cy + 0.2, 3.6)), R.hex_rgb(f.get("iris", "#4a2e1c")))
        img.paint(m(R.circle(cx + su * 0.3, cy + 0.2, 1.8)), R.hex_rgb(P.EYE_DARK))
        img.paint(m(R.circle(cx + su * 0.3 - 1, cy - 0.8, 0.9)), (1, 1, 1))
        lid = f.get("lashes", False)
        img.paint(m(R.arc(cx, cy + 2.5, 7.8, 1.6 if lid else 1.0, 20, 160)), R.hex_rgb(P.EYE_DARK))
        if f.get("sleepy"):
            img.paint(m(R.rect(cx - 8, cy - 5, cx + 8, cy - 1.2)), shade)
            img.paint(m(R.capsule(cx - 7, cy - 1.2, cx + 7, cy - 1.2, 0.8)), R.hex_rgb(P.EYE_DARK))
        # Brows.
        bcol = R.hex_rgb(f.get("brow", look.get("hair_colour", P.HAIR_BLACK)))
        bx0, by0 = px(0.5 + su * (eye_du - 0.07), eye_v + 0.10 + f.get("brow_lift", 0))
        bx1, by1 = px(0.5 + su * (eye_du + 0.08), eye_v + 0.095)
        img.paint(m(R.capsule(bx0, by0, bx1, by1, f.get("brow_w", 1.6))), bcol)
        if f.get("wrinkles"):
            wx, wy = px(0.5 + su * (eye_du + 0.1), eye_v - 0.01)
            img.paint(m(R.capsule(wx, wy, wx + su * 4, wy + 2, 0.5)), shade)
            img.paint(m(R.capsule(wx, wy + 2, wx + su * 4, wy + 4, 0.5)), shade)
    if f.get("wrinkles"):
        for dv in (0.2, 0.24):
            x0, y0 = px(0.38, eye_v + dv)
            x1, y1 = px(0.62, eye_v + dv)
            img.paint(m(R.capsule(x0, y0, x1, y1, 0.6)), shade)
        for su in (-1, 1):
            x0, y0 = px(0.5 + su * 0.08, eye_v - 0.17)
            x1, y1 = px(0.5 + su * 0.14, eye_v - 0.28)
            img.paint(m(R.capsule(x0, y0, x1, y1, 0.6)), shade)
    # Beard before the mouth, so the lips sit on top.
    if f.get("beard"):
        cx, cy = px(0.5, 0.12)
        bm = m(R.minus(R.union(R.ellipse(cx, cy, 40, 24), R.rect(cx - 44, cy - 14, cx + 44, cy + 2)),
                       R.ellipse(*px(0.5, eye_v - 0.1), 50, 14)))
        img.paint(bm, hair)
    if f.get("stubble"):
        cx, cy = px(0.5, 0.14)
        img.paint(R.blur(m(R.ellipse(cx, cy, 38, 20)), S, S, 2), hair, 0.22)
    # Mouth.
    mv = f.get("mouth_v", eye_v - 0.27)
    cx, cy = px(0.5, mv)
    lips = R.hex_rgb(f.get("lips", P.LIPS))
    mw = f.get("mouth_w", 9)
    if f.get("smile", True):
        img.paint(m(R.arc(cx, cy - 6, 9, 2.2, 200, 340) if mw else R.rect(0, 0, 0, 0)), lips)
    else:
        img.paint(m(R.capsule(cx - mw * 0.8, cy, cx + mw * 0.8, cy, 1.6)), lips)
    if f.get("lipstick"):
        img.paint(m(R.ellipse(cx, cy + 1.5, 7, 2.4)), R.hex_rgb(f["lipstick"]))
    if f.get("moustache"):
        mx, my = px(0.5, mv + 0.055)
        img.paint(m(R.union(R.capsule(mx - 11, my + 2, mx - 1, my - 1, 2.6), R.capsule(mx + 1, my - 1, mx + 11, my + 2, 2.6))),
                  hair)
    if f.get("bindi"):
        cx, cy = px(0.5, eye_v + 0.13)
        img.paint(m(R.circle(cx, cy, 2.4)), R.hex_rgb(f["bindi"]))
    if f.get("glasses"):
        col = R.hex_rgb(f.get("glasses_colour", "#2a2a2a"))
        for su in (-1, 1):
            cx, cy = px(0.5 + su * eye_du, eye_v)
            img.paint(m(R.arc(cx, cy, 10, 1.8, 0, 360)), col)
        x0, y0 = px(0.5 - eye_du + 0.08, eye_v)
        x1, y1 = px(0.5 + eye_du - 0.08, eye_v)
        img.paint(m(R.capsule(x0, y0, x1, y1, 0.9)), col)
    if f.get("freckles"):
        for i, (du, dv) in enumerate(((-0.2, -0.08), (-0.25, -0.1), (-0.16, -0.12), (0.2, -0.08), (0.25, -0.11),
                                      (0.17, -0.12))):
            cx, cy = px(0.5 + du, eye_v + dv)
            img.paint(m(R.circle(cx, cy, 0.9)), R.mix(skin, (0.5, 0.25, 0.1), 0.35))
    img.save(path)


def pattern_texture(path, base, accent, kind, size=64, border=None):
    """A tiling cloth pattern (the shop's swatches use the same kinds)."""
    b = R.hex_rgb(base)
    a = R.hex_rgb(accent)
    img = R.Image(size, size)

    def fn(x, y):
        u, v = x / size, y / size
        if kind == "plain":
            c = R.mix(b, (0, 0, 0), 0.05 * ((int(x) + int(y)) % 2))
        elif kind == "stripes":
            c = a if int(v * 8) % 2 else b
        elif kind == "checks":
            c = a if (int(u * 4) + int(v * 4)) % 2 else b
        elif kind == "tartan":
            c = b
            if int(u * 8) % 4 == 0 or int(v * 8) % 4 == 0:
                c = R.mix(b, a, 0.6)
            if int(u * 8) % 4 == 0 and int(v * 8) % 4 == 0:
                c = a
        elif kind == "dots":
            cx, cy = (u * 4) % 1 - 0.5, (v * 4) % 1 - 0.5
            c = a if cx * cx + cy * cy < 0.06 else b
        elif kind == "border":
            c = a if v < 0.16 or v > 0.84 else b
        elif kind == "waves":
            c = a if abs((v * 4) % 1 - 0.5 - 0.2 * math.sin(u * 2 * math.pi * 2)) < 0.12 else b
        elif kind == "floral":
            cx, cy = (u * 3) % 1 - 0.5, (v * 3) % 1 - 0.5
            rr = math.hypot(cx, cy)
            ang = math.atan2(cy, cx)
            c = a if rr < 0.28 * (0.6 + 0.4 * abs(math.cos(2.5 * ang))) else b
            if rr < 0.07:
                c = R.hex_rgb(P.MARKING_YELLOW)
        else:
            raise ValueError(kind)
        return c + (1.0,)
    img.fill(fn)
    img.save(path)


# ---------------------------------------------------------------- armature

def make_rig(sk):
    arm = bpy.data.armatures.new("Rig")
    ob = bpy.data.objects.new("Rig", arm)
    bpy.context.scene.collection.objects.link(ob)
    bpy.context.view_layer.objects.active = ob
    bpy.ops.object.mode_set(mode="EDIT")
    for name, parent in BONES:
        eb = arm.edit_bones.new(name)
        h, t = sk[name]
        eb.head = A.to_blender(h)
        eb.tail = A.to_blender(t)
        d = (t - h).normalized()
        # Local +Z toward the person's front; for the feet (which point forward), up.
        ref = Vector((0, 1, 0)) if abs(d.z) > 0.7 else Vector((0, 0, 1))
        eb.align_roll(A.to_blender(ref))
        if parent:
            eb.parent = arm.edit_bones[parent]
            eb.use_connect = False
    bpy.ops.object.mode_set(mode="OBJECT")
    return ob


def skin_mesh(mesh_ob, rig):
    mod = mesh_ob.modifiers.new("Armature", "ARMATURE")
    mod.object = rig


# ---------------------------------------------------------------- poses

G2B = A.GAME_TO_BLENDER.to_3x3()
B2G = G2B.inverted()


def rot(rx=0.0, ry=0.0, rz=0.0):
    """Rotation in game axes: x, then y, then z (degrees)."""
    return (Matrix.Rotation(math.radians(rz), 3, "Z") @ Matrix.Rotation(math.radians(ry), 3, "Y")
            @ Matrix.Rotation(math.radians(rx), 3, "X"))


class Pose:
    """Rotations per bone (game axes, relative to the parent, about the rest axes)
    and the hips' offset from their rest place."""

    def __init__(self):
        self.r = {name: Matrix.Identity(3) for name, _ in BONES}
        self.hips = Vector((0, 0, 0))

    def copy(self):
        p = Pose()
        p.r = {k: v.copy() for k, v in self.r.items()}
        p.hips = self.hips.copy()
        return p

    def set(self, bone, rx=0.0, ry=0.0, rz=0.0, mirror=True):
        """Sets a bone; for a Left/Right name given without side, both sides, mirrored."""
        if bone in self.r:
            self.r[bone] = rot(rx, ry, rz)
            return self
        self.r["Left" + bone] = rot(rx, ry, rz)
        self.r["Right" + bone] = rot(rx, -ry, -rz) if mirror else rot(rx, ry, rz)
        return self

    def side(self, side, bone, rx=0.0, ry=0.0, rz=0.0):
        """A one-sided bone, angles given as for the left side (mirrored for the right)."""
        if side == "Left":
            self.r["Left" + bone] = rot(rx, ry, rz)
        else:
            self.r["Right" + bone] = rot(rx, -ry, -rz)
        return self

    def add(self, bone, rx=0.0, ry=0.0, rz=0.0):
        self.r[bone] = rot(rx, ry, rz) @ self.r[bone]
        return self


def fk(sk, pose):
    """World rotations and head positions of every bone under a pose."""
    G, head = {}, {}
    for name, parent in BONES:
        h0, _ = sk[name]
        if parent is None:
            G[name] = pose.r[name]
            head[name] = h0 + pose.hips
        else:
            ph0, _ = sk[parent]
            G[name] = G[parent] @ pose.r[name]
            head[name] = head[parent] + G[parent] @ (h0 - ph0)
    return G, head


def rotation_between(a, b):
    return a.normalized().rotation_difference(b.normalized()).to_matrix()


def ik(sk, pose, side, target, pole, limb="arm"):
    """Two-bone reach of a hand or foot to `target` with the elbow or knee toward `pole`."""
    up, low, end = (("UpperArm", "LowerArm", "Hand") if limb == "arm" else ("UpperLeg", "LowerLeg", "Foot"))
    up, low, end = side + up, side + low, side + end
    G, head = fk(sk, pose)
    S = head[up]
    a = (sk[up][1] - sk[up][0]).length
    b = (sk[low][1] - sk[low][0]).length
    T = Vector(target)
    d = T - S
    dist = min(max(d.length, 1e-3), (a + b) * 0.999)
    dirv = d.normalized()
    cos_a = (a * a + dist * dist - b * b) / (2 * a * dist)
    alpha = math.acos(max(-1, min(1, cos_a)))
    pv = Vector(pole) - dirv * Vector(pole).dot(dirv)
    if pv.length < 1e-6:
        pv = Vector((0, 0, -1))
    pv.normalize()
    E = S + (dirv * math.cos(alpha) + pv * math.sin(alpha)) * a
    Tr = S + dirv * dist
    parent = PARENT[up]
    Gp = G[parent]
    d0 = Gp @ (sk[up][1] - sk[up][0])
    Gu = rotation_between(d0, E - S) @ Gp
    pose.r[up] = Gp.inverted() @ Gu
    d1 = Gu @ (sk[low][1] - sk[low][0])
    Gl = rotation_between(d1, Tr - E) @ Gu
    pose.r[low] = Gu.inverted() @ Gl
    return pose


# ---------------------------------------------------------------- clips

def relaxed(b, stoop=None):
    """Standing: arms down by the sides, a little bend in the elbows."""
    p = Pose()
    st = b.stoop if stoop is None else stoop
    hang = A_POSE - 7
    p.set("UpperArm", 2, 0, -hang)
    p.set("LowerArm", -12, 0, 0)
    p.set("Hand", 0, 0, 5)
    p.set("Spine", st * 0.4)
    p.set("Chest", st * 0.6)
    p.set("Neck", -st * 0.6)
    p.set("Head", -st * 0.3)
    if st:
        p.set("UpperLeg", -st * 0.25)
        p.set("LowerLeg", st * 0.5)
        p.set("Foot", -st * 0.25)
        p.hips = Vector((0, -0.01 * st / 10, 0.01 * st / 10))
    return p


def clip_idle(b):
    keys = []
    for t in (0.0, 1.0, 2.0, 3.0, 4.0):
        ph = t / 4 * 2 * math.pi
        p = relaxed(b)
        p.add("Chest", 1.5 * math.sin(ph * 2))
        p.add("Hips", 0, 0, 1.2 * math.sin(ph))
        p.add("Spine", 0, 0, -1.2 * math.sin(ph))
        p.add("Head", 2 * math.sin(ph * 2 + 1), 6 * math.sin(ph), 0)
        p.add("LeftUpperArm", 0, 0, 1.5 * math.sin(ph * 2))
        p.add("RightUpperArm", 0, 0, -1.5 * math.sin(ph * 2))
        p.hips = p.hips + Vector((0.012 * math.sin(ph), -0.004 * (1 - math.cos(ph * 2)) / 2, 0))
        p.add("LeftUpperLeg", 0, 0, -1.2 * math.sin(ph))
        p.add("RightUpperLeg", 0, 0, -1.2 * math.sin(ph))
        p.add("LeftFoot", 0, 0, 1.2 * math.sin(ph))
        p.add("RightFoot", 0, 0, 1.2 * math.sin(ph))
        keys.append((t, p))
    return keys


def gait(b, length, speed, thigh_amp, knee_swing, lean, arm_amp, elbow, bob, steps=12, run=False):
    """A walk or run cycle in place whose planted foot slides back at `speed`."""
    keys = []
    L = b.leg
    amp = min(thigh_amp, math.degrees(math.asin(min(0.95, speed * length * (0.55 if not run else 0.38) / (2 * L)))))
    for i in range(steps + 1):
        t = length * i / steps
        ph = i / steps
        p = relaxed(b)
        p.add("Spine", lean * 0.4)
        p.add("Chest", lean * 0.6)
        p.add("Neck", -lean * 0.5)
        p.add("Hips", 0, 6 * math.sin(2 * math.pi * ph), 0)
        p.add("Chest", 0, -9 * math.sin(2 * math.pi * ph), 0)
        for side, off in (("Left", 0.0), ("Right", 0.5)):
            q = (ph + off) % 1.0
            # q = 0 heel strike, 0..0.6 stance, 0.6..1 swing.
            thigh = -amp * math.cos(2 * math.pi * q)
            stance_knee = 12 * math.sin(math.pi * min(q / 0.6, 1.0)) if q < 0.6 else 0
            swing = math.sin(math.pi * (q - 0.55) / 0.45) if q > 0.55 else 0.0
            knee = 4 + stance_knee + knee_swing * max(0.0, swing)
            if run:
                knee = 15 + 25 * math.sin(math.pi * min(q / 0.4, 1.0)) * (1 if q < 0.4 else 0) + knee_swing * max(
                    0.0, math.sin(math.pi * (q - 0.35) / 0.65) if q > 0.35 else 0)
            ankle = -10 * math.cos(2 * math.pi * q) + (18 if 0.45 < q < 0.65 else 0) * math.sin(
                math.pi * (q - 0.45) / 0.2)
            p.side(side, "UpperLeg", thigh - 0.0, 0, 0)
            p.side(side, "LowerLeg", knee, 0, 0)
            p.side(side, "Foot", -thigh * 0.1 + ankle * 0.6 + (-knee * 0.15 if not run else -knee * 0.2), 0, 0)
            p.side(side, "Toes", -12 * max(0.0, math.sin(math.pi * (q - 0.45) / 0.2)) if 0.45 < q < 0.65 else 0, 0, 0)
            # Arms swing against the legs.
            sw = arm_amp * math.cos(2 * math.pi * q)
            p.side(side, "UpperArm", sw + 2, 0, -(A_POSE - (7 if not run else 15)))
            p.side(side, "LowerArm", -elbow - (abs(sw) * 0.3 if not run else 0) - (8 * max(0, -math.cos(2 * math.pi * q))), 0, 0)
        p.hips = p.hips + Vector((0.01 * math.sin(2 * math.pi * ph), -bob * (0.5 + 0.5 * math.cos(4 * math.pi * ph))
                                  - (0.03 if run else 0.0), 0))
        keys.append((t, p))
    return keys


def seated(b, hands="thighs", drive=False):
    """Sitting with the origin on the seat point."""
    sk = b.skeleton()
    p = relaxed(b, stoop=b.stoop * 0.5)
    thigh = (sk["LeftUpperLeg"][1] - sk["LeftUpperLeg"][0]).length
    shin = (sk["LeftLowerLeg"][1] - sk["LeftLowerLeg"][0]).length
    # Hips just above the seat, over the seat point; the thighs forward.
    p.hips = Vector((0, 0.10 * b.s - b.hips_y, 0.03 * b.s))
    lean = 8 if drive else 0
    p.add("Spine", lean * 0.5 - 3)
    p.add("Chest", lean * 0.5)
    p.add("Neck", -lean * 0.6)
    p.add("Head", -lean * 0.2)
    for side, sx in (("Left", 1), ("Right", -1)):
        G, head = fk(sk, p)
        hip = head[side + "UpperLeg"]
        if drive:
            foot = Vector((sx * 0.13, -SEAT_FLOOR_DROP + (sk[side + "Foot"][0].y), 0.40))
        else:
            drop = min(BENCH_DROP, shin + sk[side + "Foot"][0].y)
            foot = Vector((sx * (b.hip_w + 0.03), -drop + sk[side + "Foot"][0].y, thigh * 0.95))
        ik(sk, p, side, foot, (0, 0.3, 1), limb="leg")
        # Keep the sole flat: the foot turns back to its rest direction.
        G, head = fk(sk, p)
        Gl = G[side + "LowerLeg"]
        cur = Gl @ (sk[side + "Foot"][1] - sk[side + "Foot"][0])
        want = sk[side + "Foot"][1] - sk[side + "Foot"][0]
        p.r[side + "Foot"] = Gl.inverted() @ rotation_between(cur, want) @ Gl
    if hands == "thighs":
        for side, sx in (("Left", 1), ("Right", -1)):
            G, head = fk(sk, p)
            knee = head[side + "LowerLeg"]
            hip = head[side + "UpperLeg"]
            target = hip.lerp(knee, 0.62) + Vector((sx * 0.02, 0.09 * b.s, 0))
            ik(sk, p, side, target, (sx * 1, -0.3, -0.5))
            p.side(side, "Hand", 25, 0, 0)
    elif hands == "grips":
        for side, sx in (("Left", 1), ("Right", -1)):
            target = Vector((sx * GRIP[0], GRIP[1], GRIP[2]))
            ik(sk, p, side, target, (sx * 1, -1.0, -0.3))
    return p


def clip_sit(b):
    keys = []
    for t in (0.0, 1.0, 2.0, 3.0, 4.0):
        ph = t / 4 * 2 * math.pi
        p = seated(b)
        p.add("Chest", 1.2 * math.sin(ph * 2))
        p.add("Head", 2 * math.sin(ph + 0.5), 8 * math.sin(ph), 0)
        keys.append((t, p))
    return keys


def clip_drive(b):
    keys = []
    base = seated(b, hands="grips", drive=True)
    for t in (0.0, 0.5, 1.0, 1.5, 2.0):
        ph = t / 2 * 2 * math.pi
        p = base.copy()
        p.add("Head", 1.5 * math.sin(ph * 2), 5 * math.sin(ph), 0)
        p.add("Chest", 0, 0, 1.0 * math.sin(ph))
        keys.append((t, p))
    return keys


def clip_wave(b):
    keys = []
    for i in range(9):
        t = 2.0 * i / 8
        p = relaxed(b)
        w = math.sin(2 * math.pi * 2 * t / 2.0)
        p.side("Right", "UpperArm", -15, 0, 95)
        p.side("Right", "LowerArm", -15 - 0 * w, 0, 0)
        p.add("RightLowerArm", 0, 0, 0)
        # The forearm stands up; the wave swings it across.
        p.r["RightLowerArm"] = rot(-100, 0, 0) @ rot(0, 0, 25 * w)
        p.side("Right", "Hand", 0, 0, -10 * w)
        p.add("Chest", 0, 0, 3)
        p.add("Head", -3, -8, 4)
        keys.append((t, p))
    return keys


def clip_talk(b):
    keys = []
    for i in range(7):
        t = 3.0 * i / 6
        ph = 2 * math.pi * t / 3.0
        p = relaxed(b)
        p.side("Left", "UpperArm", -12 - 8 * math.sin(ph), 0, -(A_POSE - 16))
        p.side("Left", "LowerArm", -70 - 15 * math.sin(ph * 2), 25, 0)
        p.side("Right", "UpperArm", -18 + 10 * math.sin(ph + 1), 0, -(A_POSE - 18))
        p.side("Right", "LowerArm", -75 + 20 * math.sin(ph * 2 + 1.5), 25, 0)
        p.side("Left", "Hand", 0, 0, -20)
        p.side("Right", "Hand", 0, 0, -20)
        p.add("Head", 6 * math.sin(ph * 2), 10 * math.sin(ph), 3 * math.sin(ph + 0.7))
        p.add("Chest", 2 * math.sin(ph * 2), 4 * math.sin(ph), 0)
        keys.append((t, p))
    return keys


def yaw_pose(p, deg, offset):
    """Turns the whole body (the hips) about y by `deg` and moves the hips by `offset`."""
    q = p.copy()
    q.r["Hips"] = rot(0, deg, 0) @ p.r["Hips"]
    q.hips = Vector(offset)
    return q


def clip_get_in(b):
    """From EntryLeft into PassengerSeat: step up, duck in, turn left, sit back."""
    sk = b.skeleton()
    stand = relaxed(b)
    sit = seated(b)
    dx, dy, dz = ENTRY_TO_SEAT
    # The seated hips, put into the entry's axes: the seat faces 90 degrees to the left.
    seat_off = Matrix.Rotation(math.radians(90), 3, "Y") @ (sit.hips + Vector((0, b.hips_y, 0)) - Vector((0, 0, 0)))
    end_hips = Vector((dx, dy, dz)) + seat_off - Vector((0, b.hips_y, 0))
    keys = [(0.0, stand.copy())]
    # Step: the left foot goes up onto the cab floor.
    p = relaxed(b)
    p.side("Left", "UpperLeg", -55, 0, 0)
    p.side("Left", "LowerLeg", 70, 0, 0)
    p.side("Left", "Foot", -10, 0, 0)
    p.add("Spine", 10)
    p.add("Chest", 8)
    p.hips = Vector((0, 0.03, 0.25))
    keys.append((0.5, p))
    # Up into the cab, ducking under the canopy.
    p = relaxed(b)
    p.add("Spine", 25)
    p.add("Chest", 18)
    p.add("Neck", -15)
    p.side("Right", "UpperLeg", -35, 0, 0)
    p.side("Right", "LowerLeg", 55, 0, 0)
    p.set("UpperLeg", -20)
    p.set("LowerLeg", 35)
    p.side("Right", "UpperLeg", -45, 0, 0)
    p.hips = Vector((0, ENTRY_FLOOR - 0.08, 0.60))
    keys.append((1.0, p))
    # Turning to face the front, lowering toward the bench behind.
    p = seated(b).copy()
    mid = yaw_pose(p, 55, (lerp(0, end_hips.x, 0.6), lerp(ENTRY_FLOOR - 0.05, end_hips.y, 0.6), lerp(0.65, end_hips.z, 0.7)))
    mid.add("Spine", 20)
    keys.append((1.6, mid))
    end = yaw_pose(sit, 90, end_hips)
    keys.append((2.1, end))
    keys.append((2.5, end.copy()))
    return keys


def clip_get_out(b):
    """From PassengerSeat out to EntryLeft: stand, turn left to the door, step down.
    The origin is on EntryLeft facing out, so the seat is behind."""
    sit = seated(b)
    dx, dy, dz = ENTRY_TO_SEAT
    seat = Vector((-dx, dy, -dz))
    seat_off = Matrix.Rotation(math.radians(-90), 3, "Y") @ (sit.hips + Vector((0, b.hips_y, 0)))
    start_hips = seat + seat_off - Vector((0, b.hips_y, 0))
    keys = [(0.0, yaw_pose(sit, -90, start_hips))]
    keys.append((0.3, yaw_pose(sit, -90, start_hips)))
    # Rising off the bench, leaning forward, turning toward the door.
    p = relaxed(b)
    p.add("Spine", 28)
    p.add("Chest", 15)
    p.add("Neck", -18)
    p.set("UpperLeg", -45)
    p.set("LowerLeg", 70)
    p.set("Foot", -20)
    keys.append((0.8, yaw_pose(p, -45, (seat.x * 0.6, ENTRY_FLOOR - 0.16, seat.z * 0.75))))
    # Standing in the cab, ducking, facing out.
    p = relaxed(b)
    p.add("Spine", 25)
    p.add("Chest", 18)
    p.add("Neck", -15)
    p.set("UpperLeg", -20)
    p.set("LowerLeg", 35)
    p.hips = Vector((0, ENTRY_FLOOR - 0.08, -0.55))
    keys.append((1.3, p))
    # The right foot steps down to the road.
    p = relaxed(b)
    p.side("Left", "UpperLeg", -10, 0, 0)
    p.side("Left", "LowerLeg", 40, 0, 0)
    p.side("Right", "UpperLeg", -40, 0, 0)
    p.side("Right", "LowerLeg", 20, 0, 0)
    p.add("Spine", 8)
    p.hips = Vector((0, 0.04, -0.22))
    keys.append((1.8, p))
    keys.append((2.2, relaxed(b)))
    keys.append((2.5, relaxed(b)))
    return keys


def clips(b):
    return {
        "Idle": clip_idle(b),
        "Walk": gait(b, 1.0, 1.4, 28, 58, 3, 18, 14, 0.025),
        "Run": gait(b, 2 / 3, 3.6, 42, 95, 12, 35, 75, 0.04, steps=8, run=True),
        "Sit": clip_sit(b),
        "Drive": clip_drive(b),
        "Wave": clip_wave(b),
        "Talk": clip_talk(b),
        "GetIn": clip_get_in(b),
        "GetOut": clip_get_out(b),
    }


def key_clips(rig, b, stand_offset=True):
    sk = b.skeleton()
    fps = bpy.context.scene.render.fps
    rest = {bone.name: bone.matrix_local.to_3x3() for bone in rig.data.bones}
    rig.animation_data_create()
    for name, keys in clips(b).items():
        act = bpy.data.actions.new(name)
        act.use_fake_user = True
        rig.animation_data.action = act
        prev = {}
        for t, pose in keys:
            frame = t * fps
            for bone_name, _ in BONES:
                pb = rig.pose.bones[bone_name]
                pb.rotation_mode = "QUATERNION"
                Rb = G2B @ pose.r[bone_name] @ B2G
                O = rest[bone_name]
                q = (O.inverted() @ Rb @ O).to_quaternion()
                if bone_name in prev and prev[bone_name].dot(q) < 0:
                    q.negate()
                prev[bone_name] = q
                pb.rotation_quaternion = q
                pb.keyframe_insert("rotation_quaternion", frame=frame, group=bone_name)
                if bone_name == "Hips":
                    pb.location = O.inverted() @ (G2B @ pose.hips)
                    pb.keyframe_insert("location", frame=frame, group=bone_name)
        rig.animation_data.action = None
    for pb in rig.pose.bones:
        pb.rotation_quaternion = Quaternion()
        pb.location = Vector()


# ---------------------------------------------------------------- a whole person

def make(spec, out_path, preview=None):
    A.reset()
    b = Build(**spec["build"])
    look = spec["look"]
    skin_tex = A.scratch("face_%s.png" % spec["id"])
    face_texture(look, skin_tex)
    M = {"Skin": A.material("Skin", "#ffffff", rough=0.7, texture=skin_tex)}
    top = look.get("top_texture")
    M["Outfit"] = A.material("Outfit", look["top"] if not top else "#ffffff", rough=0.9, texture=top)
    low = look.get("lower_texture")
    M["Lower"] = A.material("Lower", look.get("lower", look["top"]) if not low else "#ffffff", rough=0.9,
                            texture=low)
    M["Hair"] = A.material("Hair", look.get("hair_colour", P.HAIR_BLACK), rough=0.7)
    M["Shoes"] = A.material("Shoes", look.get("shoe_colour", P.SHOE_DARK), rough=0.6)
    M["Accent"] = A.material("Accent", look.get("accent", P.GOLD), rough=0.5,
                             texture=look.get("accent_texture"))
    if look.get("accent2"):
        M["Accent2"] = A.material("Accent2", look["accent2"], rough=0.6)
    if look.get("socks"):
        M["Socks"] = A.material("Socks", look["socks"], rough=0.9)
    mb = body(b, look, M)
    hair(mb, b, look, M)
    for g in look.get("garments", []):
        kind = g[0]
        mat = M[g[1]]
        T = b.neck_y - b.hips_y
        if kind in ("skirt", "tunic"):
            # (kind, material, hem height as a share of the leg, flare)
            hem = lerp(b.leg, 0.0, g[2]) + 0.03
            skirt(mb, b, M, mat, b.hips_y + (0.30 if kind == "skirt" else 0.25) * T, hem, g[3])
        elif kind == "drape":
            drape(mb, b, M, mat)
    props(mb, b, look, M)
    sk = b.skeleton()
    rig = make_rig(sk)
    ob = mb.build("Body")
    skin_mesh(ob, rig)
    key_clips(rig, b)
    A.export(out_path, animations=True)
    if preview:
        pose_preview(rig, b, preview)
    return b


def pose_preview(rig, b, path):
    """Renders the person in their bind pose and in a few clip frames, side by side."""
    A.preview(path.replace(".png", "_rest.png"), size=(420, 640), yaw=25, pitch=8)
    for clip, frame in (("Walk", 6), ("Sit", 0), ("Drive", 0), ("Wave", 4), ("GetIn", 34)):
        act = bpy.data.actions[clip]
        rig.animation_data.action = act
        bpy.context.scene.frame_set(frame)
        A.preview(path.replace(".png", "_%s.png" % clip.lower()), size=(420, 640), yaw=40, pitch=10)
    rig.animation_data.action = None
