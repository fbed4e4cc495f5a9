#!/usr/bin/env python3
"""Writes assets/scenes/City.json, the town every level is played in (the
gameplay scene loads it additively), and docs/CITY.md, its plan.

The town is a grid of 13 x 13 streets 120 m apart: 12 x 12 blocks, 1.44 km
across. Every fourth street is a main road (14 m, two lanes each way, lane
markings); the outermost four of them are the ring road. The others are side
streets (7 m, one lane each way). Traffic drives the main roads; the side
streets are quiet, parked cars stand in the yards beside them. The quarter in
the middle (x from -240 to 240, z from -160 to 320) is side streets only:
the first level is played there, on the streets through x = 0 and z = 80.

Axes as the scenes use them: +Z is north, +X east; facing north your left
is west (-X), and traffic keeps to the left.

The ground: one asphalt slab under the whole town (the roads), the raised
pavements (0.15 m, kerbs) along every block edge, and inside each block
plots of dirt, grass or paving that drive differently (the colliders carry
their surface). Buildings stand on the plots behind the pavements. A wall
closes the town beyond the ring road; the airport road leaves through it and
ends at barriers.

Navigation areas: 0 road, 1 pavement, 2 dirt, 3 grass. Routes prefer roads
(the surface's area costs), pedestrians keep to pavements.

Other generators read the plan from here: LANDMARKS (each with its kerb spot
and the place a rickshaw stops for it) and PUMPS (the fuel stations)."""

import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import rickshaw_model as look  # noqa: E402
from scene_writer import Scene, comp, material, write_text  # noqa: E402

# ---------------------------------------------------------------- the plan

PITCH = 120.0
COUNT = 13                                   # streets per axis
X = [-720.0 + PITCH * i for i in range(COUNT)]  # north-south streets, west to east
Z = [-640.0 + PITCH * j for j in range(COUNT)]  # east-west streets, south to north
MAIN = {0, 4, 8, 12}
ROUNDABOUTS = {(4, 4), (8, 8)}               # main junctions laid out as roundabouts
ROUND_HALF = 15.0                            # the roundabout piece is 30 x 30 m
RING_LANE = 11.5                             # traffic circles the island at this radius
MAIN_HALF, SIDE_HALF = 7.0, 3.5
PAVE = 3.0                                   # pavement width
KERB = 0.15                                  # pavement height
LANE_INNER, LANE_OUTER = 1.75, 5.25          # lane centres from a main road's axis
SIDE_LANE = 1.75
# The quiet streets through the middle get lights where they meet the main roads.
CENTRE = 6
AIRPORT_END = 900.0                          # the airport road runs north from the ring to here
GROUND_TILE = 240.0                          # the ground's collider tiles, at most this across
WALL_OUT = 24.0                              # the town wall, this far beyond the ring road's kerb

AREA_ROAD, AREA_PAVEMENT, AREA_DIRT, AREA_GRASS = 0, 1, 2, 3
AREA_COSTS = [1, 4, 3, 6]

DIRS = {"N": (0, 1), "S": (0, -1), "E": (1, 0), "W": (-1, 0)}
OPPOSITE = {"N": "S", "S": "N", "E": "W", "W": "E"}


def half(k):
    return MAIN_HALF if k in MAIN else SIDE_HALF


def left_of(d):
    """Left of heading d (left-handed axes: the left of +Z is -X)."""
    return (-d[1], d[0])


def yaw_of(d):
    """Degrees about Y that turn +Z to heading d."""
    return round(math.degrees(math.atan2(d[0], d[1])), 3) % 360


def turn(yaw, local):
    """A local (x, z) offset turned by yaw (yaw turns +Z toward +X)."""
    a = math.radians(yaw)
    x, z = local
    return (x * math.cos(a) + z * math.sin(a), -x * math.sin(a) + z * math.cos(a))


def r3(v):
    return [round(float(c), 3) for c in v]


class Rng:
    """A small repeatable generator (the same town on every machine and Python)."""

    def __init__(self, seed):
        self.s = (seed * 2654435761 + 12345) & 0xFFFFFFFF or 1

    def next(self):
        s = self.s
        s ^= (s << 13) & 0xFFFFFFFF
        s ^= s >> 17
        s ^= (s << 5) & 0xFFFFFFFF
        self.s = s
        return s / 4294967296.0

    def pick(self, seq):
        return seq[int(self.next() * len(seq)) % len(seq)]

    def between(self, a, b):
        return a + (b - a) * self.next()


def junction_reach(i, j, along):
    """How far junction (i, j) reaches from its centre along a street of axis
    `along` ("NS": street i, so the reach is the crossing street j's half)."""
    if (i, j) in ROUNDABOUTS:
        return ROUND_HALF
    return half(j) if along == "NS" else half(i)


def block_rect(bi, bj):
    """Kerb to kerb: (x0, z0, x1, z1) of block (bi, bj)."""
    return (X[bi] + half(bi), Z[bj] + half(bj), X[bi + 1] - half(bi + 1), Z[bj + 1] - half(bj + 1))


def cut_corners(bi, bj):
    """The block's corners (as (sx, sz) signs) that a roundabout's square takes."""
    cuts = []
    for (ri, rj) in ROUNDABOUTS:
        for (ci, cj, sx, sz) in ((bi, bj, -1, -1), (bi + 1, bj, 1, -1), (bi, bj + 1, -1, 1), (bi + 1, bj + 1, 1, 1)):
            if (ci, cj) == (ri, rj):
                cuts.append((sx, sz))
    return cuts


# ---------------------------------------------------------------- landmarks

# Each landmark: its block, the block side it faces (the road it is on), where
# along that side its entrance is (metres from the side's west or south end),
# its model and footprint (across the front, deep, from docs/ART.md), and
# whether the pavement opens in front of it (a drive-in).
LANDMARK_PLAN = [
    # name, block, side, along, model, across, deep, height, drive-in, road, what
    ("BusStand", (5, 5), "E", 84, "landmark_bus_stand", 26, 8, 5.4, False, "Kachehri Road (x = 0)",
     "the city bus stand: a long shelter with benches; buses stop in its bays"),
    ("Market", (5, 6), "S", 80, "landmark_market", 20, 8, 5.8, False, "Bazaar Road (z = 80)",
     "the vegetable and cloth market under a saffron arch, fruit stalls along the pavement"),
    ("School", (5, 4), "E", 55, "landmark_school", 34, 24, 6.4, False, "Kachehri Road (x = 0)",
     "the government school: yard, gate, flag; a zebra crossing in front"),
    ("Temple", (7, 6), "S", 58, "landmark_temple", 16, 16, 19, False, "Bazaar Road (z = 80)",
     "the Hanuman temple: stone platform, pillared hall, tiered spire, saffron flag"),
    ("Park", (6, 6), "S", 58, None, 0, 0, 0, False, "Bazaar Road (z = 80)",
     "Gandhi Park: lawns, paths, benches, a pond and trees"),
    ("TeaHouse", (6, 5), "N", 95, "building_shop_d", 8, 10, 12.8, False, "Bazaar Road (z = 80)",
     "the corner tea house at the crossroads of the two middle streets"),
    ("Hospital", (4, 6), "W", 60, "landmark_hospital", 30, 24, 15, True, "Ring Road West (x = -240)",
     "the district hospital: white with blue bands, a red cross on the roof, a drive-in porch"),
    ("Colony", (3, 6), "E", None, None, 0, 0, 0, True, "Ring Road West (x = -240)",
     "Shanti Nagar, a residential colony of two-storey houses behind a gate"),
    ("RailwayStation", (6, 8), "S", 60, "landmark_station", 41, 17, 17.5, True, "Station Road (z = 320)",
     "the red-brick railway station with its clock tower, a forecourt with parked cars"),
    ("Cinema", (7, 7), "E", 55, "landmark_cinema", 24, 20, 12.8, False, "Ring Road East (x = 240)",
     "the Rajmahal cinema: lilac hall, posters, a lit sign and marquee"),
    ("OfficeBlock", (8, 5), "W", 60, "landmark_office_block", 20, 20, 35, False, "Ring Road East (x = 240)",
     "the glass Tech Park tower, ten storeys, a car park beside it"),
    ("AirportRoad", None, None, 0, "sign_airport_road", 6, 0.3, 5.2, False, "Airport Road (x = 240, north of the ring)",
     "the green AIRPORT ROAD sign where the airport road leaves the town through its wall"),
]

# Fuel stations: block, side, along (as above). The forecourt is 18 x 18 m.
PUMP_PLAN = [
    ("FuelPump", (6, 5), "W", 60),    # by the first level's streets
    ("FuelPump2", (2, 8), "N", 60),   # north-west, on Station Road's side street
    ("FuelPump3", (10, 3), "W", 60),  # south-east, on the ring road's inner side
]
STATION = 18.0


def colony_lanes(bi, bj):
    """The colony's two lanes in from its gate (z of their middles)."""
    x0, z0, x1, z1 = block_rect(bi, bj)
    iz0, iz1 = z0 + PAVE, z1 - PAVE
    return [iz0 + (iz1 - iz0) / 3, iz0 + 2 * (iz1 - iz0) / 3]


def side_frame(bi, bj, side, along):
    """The kerb point at `along` on a block side, the outward normal (to the
    road) and the heading along the kerb-side lane (kerb on the left)."""
    x0, z0, x1, z1 = block_rect(bi, bj)
    if side == "E":
        p, n = (x1, z0 + along), (1, 0)
    elif side == "W":
        p, n = (x0, z0 + along), (-1, 0)
    elif side == "N":
        p, n = (x0 + along, z1), (0, 1)
    else:
        p, n = (x0 + along, z0), (0, -1)
    heading = (-n[1], n[0])
    return p, n, heading


def road_of(bi, bj, side):
    """The street a block side faces: ("NS", i) or ("EW", j)."""
    return {"E": ("NS", bi + 1), "W": ("NS", bi), "N": ("EW", bj + 1), "S": ("EW", bj)}[side]


def stop_offset(bi, bj, side):
    """From the kerb to the centre of the kerb-side lane."""
    axis, k = road_of(bi, bj, side)
    return MAIN_HALF - LANE_OUTER if k in MAIN else SIDE_HALF - SIDE_LANE


def _landmarks():
    out = {}
    for (name, block, side, along, model, across, deep, height, drive, road, what) in LANDMARK_PLAN:
        if block is None:
            continue
        bi, bj = block
        if along is None:
            along = colony_lanes(bi, bj)[0] - block_rect(bi, bj)[1]  # its gate: the first lane in
        p, n, h = side_frame(bi, bj, side, along)
        back = stop_offset(bi, bj, side)
        out[name] = {
            "block": block, "side": side, "along": along, "model": model, "across": across, "deep": deep,
            "height": height, "drive": drive, "road": road, "what": what,
            "kerb": (p[0], KERB, p[1]), "normal": n, "yaw": yaw_of(n),
            "stop": (p[0] + n[0] * back, 0.0, p[1] + n[1] * back), "stop_yaw": yaw_of(h)}
    # The airport road leaves the ring at x = 240 heading north: its sign stands
    # on the west verge just past the ring road, facing the traffic that comes to it.
    x = X[8]
    kerb = (x - MAIN_HALF, KERB, Z[12] + MAIN_HALF + 19)
    out["AirportRoad"] = {
        "block": None, "side": "W", "along": 0, "model": "sign_airport_road", "across": 6, "deep": 0.3,
        "height": 5.2, "drive": False, "road": LANDMARK_PLAN[-1][9], "what": LANDMARK_PLAN[-1][10],
        "kerb": kerb, "normal": (1, 0), "yaw": 90.0,
        "stop": (x - LANE_OUTER, 0.0, kerb[2]), "stop_yaw": 0.0,
        # The sign stands at the corner before the wall, facing the traffic that comes up to it.
        "sign": (x - MAIN_HALF - PAVE - 4.5, 0.0, Z[12] + MAIN_HALF + PAVE + 4), "sign_yaw": 180.0}
    return out


LANDMARKS = _landmarks()


def _pumps():
    out = []
    refuel = look.node_position("models/fuel_station.glb", "RefuelPoint")
    attendant = look.node_position("models/fuel_station.glb", "AttendantSpot")
    for name, (bi, bj), side, along in PUMP_PLAN:
        p, n, h = side_frame(bi, bj, side, along)
        # The forecourt's front (+Z) to the road, its edge on the kerb line.
        yaw = yaw_of(n)
        cx, cz = p[0] - n[0] * STATION / 2, p[1] - n[1] * STATION / 2
        rx, rz = turn(yaw, (refuel[0], refuel[2]))
        ax, az = turn(yaw, (attendant[0], attendant[2]))
        out.append({"name": name, "block": (bi, bj), "side": side, "station": (cx, 0.0, cz), "yaw": yaw,
                    "refuel": (cx + rx, 0.0, cz + rz), "attendant": (cx + ax, 0.0, cz + az),
                    "kerb": (p[0], KERB, p[1]), "road": road_of(bi, bj, side)})
    return out


PUMPS = _pumps()


def _attendant_local():
    """Where the attendant stands from the rickshaw at the pump (in its frame)."""
    refuel = look.node_position("models/fuel_station.glb", "RefuelPoint")
    attendant = look.node_position("models/fuel_station.glb", "AttendantSpot")
    return [round(attendant[k] - refuel[k], 3) for k in range(3)]


ATTENDANT_LOCAL = _attendant_local()

# The first level starts on the quiet street through x = 0, heading north.
START = (0.0, 0.3, 0.0)


# ---------------------------------------------------------------- scene helpers

def model(name, **fields):
    return comp("MeshRenderer", model={"asset": "models/%s.glb" % name}, **fields)


def box_visual(color):
    return comp("MeshRenderer", mesh="Box", material=material(color), castShadows=False)


ASPHALT = (0.24, 0.24, 0.26, 1)
DIRT = (0.62, 0.5, 0.36, 1)
GRASS = (0.36, 0.56, 0.27, 1)
PAVING = (0.66, 0.64, 0.6, 1)
WALL = (0.82, 0.7, 0.52, 1)
WATER = (0.25, 0.5, 0.7, 1)


class City:
    def __init__(self):
        self.s = Scene("City", comment="Written by tools/make_city.py; edit the script, not this file.")
        self.n = {}
        self.ped_blocks = []
        self.taken = {}  # (bi, bj, side) -> [(a, b)] frontage that landmarks and pumps use
        self.gaps = {}   # (bi, bj, side) -> [(a, b)] where the pavement opens to a drive-in
        self.plots = {}  # (bi, bj) -> what fills the block ("built", "park", "colony", ...)

    def name(self, prefix):
        self.n[prefix] = self.n.get(prefix, 0) + 1
        return "%s%d" % (prefix, self.n[prefix])

    # ------------------------------------------------------------ ground and roads
    def ground(self):
        s = self.s
        w0, w1 = X[0] - MAIN_HALF - WALL_OUT, X[-1] + MAIN_HALF + WALL_OUT
        z0, z1 = Z[0] - MAIN_HALF - WALL_OUT, AIRPORT_END + 10
        # The asphalt under the whole town: every road drives on it. In tiles:
        # a ray cast onto one box a kilometre and more across lands centimetres
        # off, and the wheels sink into the road.
        s.obj("Ground", layer="Ground")
        w0, w1, z0, z1 = w0 - 2, w1 + 2, z0 - 2, z1 + 2
        nx, nz = math.ceil((w1 - w0) / GROUND_TILE), math.ceil((z1 - z0) / GROUND_TILE)
        tx, tz = (w1 - w0) / nx, (z1 - z0) / nz
        for a in range(nx):
            for b in range(nz):
                s.obj(self.name("Tile"), "Ground", layer="Ground",
                      position=r3([w0 + tx * (a + 0.5), -0.5, z0 + tz * (b + 0.5)]), scale=r3([tx, 1, tz]),
                      components=[comp("BoxCollider", surface="Asphalt"), box_visual(ASPHALT)])
        # Fields beyond the wall, so the view ends at the horizon and not at an edge.
        s.obj("Fields", position=[0, -0.6, 80], scale=[5000, 1, 5000], components=[box_visual((0.5, 0.52, 0.34, 1))])
        # Half-metre cells: at the default 0.3 m a town this size has more floor
        # cells than one bake can index.
        s.obj("Navigation", components=[comp("NavMeshSurface", walkableLayers=["Ground"], obstacleLayers=["Default"],
                                             agentRadius=2, cellSize=0.5, areaCosts=AREA_COSTS)])
        s.obj("Roads", layer="Path")
        s.obj("Blocks")
        s.obj("Buildings")
        s.obj("Street")

    def piece(self, kind, x, z, yaw, sx=1.0, sz=1.0):
        self.s.obj(self.name("Road"), "Roads", layer="Path", position=r3([x, 0.02, z]),
                   rotation=[0, yaw, 0] if yaw else None,
                   scale=[round(sx, 4), 1, round(sz, 4)] if (sx != 1 or sz != 1) else None,
                   components=[model(kind, castShadows=False)])

    def strip(self, kind, x0, z0, x1, z1, width_scale, yaw, longest=20.0):
        """Road pieces (10 m long) from (x0, z0) to (x1, z1), stretched to fit."""
        length = math.hypot(x1 - x0, z1 - z0)
        if length < 0.5:
            return
        n = max(1, int(math.ceil(length / longest - 1e-6)))
        each = length / n
        for k in range(n):
            t = (k + 0.5) / n
            self.piece(kind, x0 + (x1 - x0) * t, z0 + (z1 - z0) * t, yaw, width_scale, each / 10.0)

    def crossing_ends(self, i, j, along):
        """Whether the road leaving junction (i, j) along `along` starts with a zebra crossing."""
        return self.signalled(i, j) or (i, j) in ROUNDABOUTS

    def roads(self):
        # North-south streets: street i between the junctions of rows j and j + 1.
        for i in range(COUNT):
            main = i in MAIN
            w = 1.0 if main else 1.0
            straight, cross = ("road_main_straight", "road_main_crossing") if main else \
                ("road_side_straight", "road_side_crossing")
            for j in range(COUNT - 1):
                a = Z[j] + junction_reach(i, j, "NS")
                b = Z[j + 1] - junction_reach(i, j + 1, "NS")
                if self.crossing_ends(i, j, "NS"):
                    self.piece(cross, X[i], a + 5, 0)
                    a += 10
                if self.crossing_ends(i, j + 1, "NS"):
                    self.piece(cross, X[i], b - 5, 0)
                    b -= 10
                for (za, zb) in self.zebra_split(("NS", i), a, b):
                    self.strip(straight, X[i], za, X[i], zb, w, 0)
        for j in range(COUNT):
            main = j in MAIN
            straight, cross = ("road_main_straight", "road_main_crossing") if main else \
                ("road_side_straight", "road_side_crossing")
            for i in range(COUNT - 1):
                a = X[i] + junction_reach(i, j, "EW")
                b = X[i + 1] - junction_reach(i + 1, j, "EW")
                if self.crossing_ends(i, j, "EW"):
                    self.piece(cross, a + 5, Z[j], 90)
                    a += 10
                if self.crossing_ends(i + 1, j, "EW"):
                    self.piece(cross, b - 5, Z[j], 90)
                    b -= 10
                for (xa, xb) in self.zebra_split(("EW", j), a, b):
                    self.strip(straight, xa, Z[j], xb, Z[j], 1.0, 90)
        # Junctions.
        for i in range(COUNT):
            for j in range(COUNT):
                if (i, j) in ROUNDABOUTS:
                    self.piece("road_roundabout", X[i], Z[j], 0)
                    # The island is a raised kerb with grass: drive round it, not over it.
                    self.s.obj(self.name("Island"), "Roads", layer="Ground", position=[X[i], 0.1, Z[j]],
                               components=[comp("CapsuleCollider", radius=7, height=14, center=[0, 0, 0],
                                                surface="Grass"),
                                           comp("NavMeshModifier", mode="NotWalkable")])
                    continue
                wi, wj = half(i), half(j)
                if i in MAIN and j in MAIN:
                    self.piece("road_main_junction", X[i], Z[j], 0)
                elif i in MAIN or j in MAIN:
                    self.piece("road_main_junction", X[i], Z[j], 0, wi * 2 / 14, wj * 2 / 14)
                else:
                    self.piece("road_side_junction", X[i], Z[j], 0)
        # The airport road, north from the ring through the wall.
        a, b = Z[12] + MAIN_HALF, AIRPORT_END
        self.piece("road_main_crossing", X[8], a + 5, 0)
        self.strip("road_main_straight", X[8], a + 10, X[8], b, 1.0, 0)

    # Zebra crossings in the middle of a road, in front of landmarks people walk to.
    ZEBRAS = {("NS", 6): [-100.0, 44.0], ("EW", 6): [-40.0, 60.0], ("EW", 8): [60.0]}

    def zebra_split(self, road, a, b):
        """The stretch [a, b] less the 10 m of each mid-road zebra on it (the zebras are placed here)."""
        axis, k = road
        cuts = [c for c in self.ZEBRAS.get(road, []) if a + 5 < c < b - 5]
        main = k in MAIN
        kind = "road_main_crossing" if main else "road_side_crossing"
        out, at = [], a
        for c in sorted(cuts):
            out.append((at, c - 5))
            if axis == "NS":
                self.piece(kind, X[k], c, 0)
            else:
                self.piece(kind, c, Z[k], 90)
            at = c + 5
        out.append((at, b))
        return out

    # ------------------------------------------------------------ signals
    @staticmethod
    def signalled(i, j):
        if (i, j) in ROUNDABOUTS:
            return False
        if i in MAIN and j in MAIN:
            corner = i in (0, 12) and j in (0, 12)
            return not corner
        # The middle streets meet the inner main roads at lights.
        return (i == CENTRE and j in (4, 8)) or (j == CENTRE and i in (4, 8))

    def arms(self, i, j):
        """The streets leaving junction (i, j): direction -> whether it is a main road."""
        out = {}
        if j < COUNT - 1 or (i == 8 and j == 12):
            out["N"] = i in MAIN
        if j > 0:
            out["S"] = i in MAIN
        if i < COUNT - 1:
            out["E"] = j in MAIN
        if i > 0:
            out["W"] = j in MAIN
        return out

    def lights(self):
        """A pole for every approach of a signalled junction, at the left kerb
        before the stop line; the north-south approaches go first."""
        s = self.s
        s.obj("TrafficLights")
        self.light = {}
        lamp_names = {"Red": "LampRed", "Yellow": "LampYellow", "Green": "LampGreen"}
        for i in range(COUNT):
            for j in range(COUNT):
                if not self.signalled(i, j):
                    continue
                jn = s.obj("J%d_%d" % (i, j), "TrafficLights", position=[X[i], 0, Z[j]])
                for arm in self.arms(i, j):
                    d = DIRS[arm]
                    h = (-d[0], -d[1])  # heading of the traffic coming in on this arm
                    reach = junction_reach(i, j, "NS" if arm in "NS" else "EW")
                    road_half = half(i) if arm in "NS" else half(j)
                    l = left_of(h)
                    at = (d[0] * (reach + 8.5) + l[0] * (road_half + 0.8), d[1] * (reach + 8.5) + l[1] * (road_half + 0.8))
                    path = s.obj("From" + arm, jn, position=r3([at[0], KERB, at[1]]),
                                 rotation=[0, yaw_of(d), 0],
                                 components=[model("traffic_light", hiddenNodes=list(lamp_names.values()))])
                    lamps = {}
                    for lamp, node in lamp_names.items():
                        lamps[lamp] = s.obj(lamp, path, position=look.node_position("models/traffic_light.glb", node),
                                            components=[model("traffic_light", node=node)])
                    s.comp(path, "TrafficLight", phase=0 if arm in "NS" else 1, redLamp=s.ref(lamps["Red"]),
                           yellowLamp=s.ref(lamps["Yellow"]), greenLamp=s.ref(lamps["Green"]))
                    self.light[(i, j, arm)] = path

    # ------------------------------------------------------------ traffic
    def nodes_along(self, axis, k):
        """Where lanes of main street k end: its main junctions and lights."""
        out = []
        for m in range(COUNT):
            i, j = (k, m) if axis == "NS" else (m, k)
            if (i in MAIN and j in MAIN) or self.signalled(i, j):
                out.append(m)
        return out

    def reach_for_lanes(self, i, j, along):
        if (i, j) in ROUNDABOUTS:
            return ROUND_HALF + 2
        r = junction_reach(i, j, along)
        return r + 9 if self.signalled(i, j) else r + 2

    def lane_point(self, i, j, arm, offset, dist):
        """A point `dist` from junction (i, j) out along `arm`, on the lane
        `offset` to the left of traffic heading in toward the junction... or
        away from it: offsets are signed by the heading given."""
        d = DIRS[arm]
        return [X[i] + d[0] * dist, 0.0, Z[j] + d[1] * dist], d

    def traffic(self):
        s = self.s
        s.obj("Traffic", components=[comp("TrafficStarter", NumberOfVehicles=30, MinDistanceToAdd=60,
                                          DistanceToRemove=260, YellowLightTime=3, GreenLightTime=12)])
        s.obj("Lanes", "Traffic")
        self.lane_in = {}   # (i, j, arm, k) -> lane arriving at the junction on that arm (k 0 inner, 1 outer)
        self.lane_out = {}  # (i, j, arm, k) -> lane leaving it
        self.lane_next = {}
        offsets = (LANE_INNER, LANE_OUTER)

        def add_lane(name, pts, light=None, spawn=True, limit=11.0):
            path = s.obj(name, "Traffic/Lanes")
            fields = dict(points=[r3(p) for p in pts], spawn=spawn, speedLimit=limit)
            if light:
                fields["light"] = s.ref(light)
            s.comp(path, "TrafficLane", **fields)
            self.lane_next[path] = []
            return path

        def pos(i, j, arm, dist, off, heading):
            d = DIRS[arm]
            l = left_of(heading)
            return (X[i] + d[0] * dist + l[0] * off, 0.0, Z[j] + d[1] * dist + l[1] * off)

        # Straight lanes between neighbouring nodes of each main street.
        for axis in ("NS", "EW"):
            for k in sorted(MAIN):
                nodes = self.nodes_along(axis, k)
                for a, b in zip(nodes, nodes[1:]):
                    ia, ja = (k, a) if axis == "NS" else (a, k)
                    ib, jb = (k, b) if axis == "NS" else (b, k)
                    fwd, back = ("N", "S") if axis == "NS" else ("E", "W")
                    ea, eb = self.reach_for_lanes(ia, ja, axis), self.reach_for_lanes(ib, jb, axis)
                    for lk, off in enumerate(offsets):
                        h = DIRS[fwd]
                        p0, p1 = pos(ia, ja, fwd, ea, off, h), pos(ib, jb, back, eb, off, h)
                        light = self.light.get((ib, jb, back))
                        lane = add_lane("%s%d_%d_%d%s%d" % (axis, k, a, b, fwd, lk), [p0, p1], light)
                        self.lane_out[(ia, ja, fwd, lk)] = lane
                        self.lane_in[(ib, jb, back, lk)] = lane
                        h = DIRS[back]
                        p0, p1 = pos(ib, jb, back, eb, off, h), pos(ia, ja, fwd, ea, off, h)
                        light = self.light.get((ia, ja, fwd))
                        lane = add_lane("%s%d_%d_%d%s%d" % (axis, k, b, a, back, lk), [p0, p1], light)
                        self.lane_out[(ib, jb, back, lk)] = lane
                        self.lane_in[(ia, ja, fwd, lk)] = lane
        # The airport road: out to its end and back, a turning loop at the barriers.
        i, j = 8, 12
        e = self.reach_for_lanes(i, j, "NS")
        end = AIRPORT_END - 14
        for lk, off in enumerate(offsets):
            up = add_lane("Airport_N%d" % lk, [(X[i] - off, 0, Z[j] + e), (X[i] - off, 0, end)])
            down = add_lane("Airport_S%d" % lk, [(X[i] + off, 0, end), (X[i] + off, 0, Z[j] + e)],
                            light=self.light.get((i, j, "N")))
            self.lane_out[(i, j, "N", lk)] = up
            self.lane_in[(i, j, "N", lk)] = down
            self.airport = getattr(self, "airport", {})
            self.airport[lk] = (up, down)
        for lk in (0, 1):
            up = self.airport[lk][0]
            down = self.airport[1][1]
            x0, x1 = X[i] - offsets[lk], X[i] + LANE_OUTER
            cx, r = (x0 + x1) / 2, (x1 - x0) / 2
            pts = [(cx - r * math.cos(t), 0, end + r * 1.2 * math.sin(t)) for t in [q * math.pi / 8 for q in range(9)]]
            loop = add_lane("Airport_Turn%d" % lk, pts, spawn=False, limit=4)
            self.lane_next[up].append(loop)
            self.lane_next[loop].append(down)

        # Through the junctions.
        for i in range(COUNT):
            for j in range(COUNT):
                if (i, j) in ROUNDABOUTS:
                    self.roundabout(i, j, add_lane, pos, offsets)
                    continue
                if not any((i, j, a, 0) in self.lane_in for a in DIRS):
                    continue
                self.junction_connectors(i, j, add_lane)

        for path, nexts in self.lane_next.items():
            if nexts:
                s.set_fields(path, "TrafficLane", next=[s.ref(n) for n in nexts])

        # The pool: hatchbacks, saloons, taxis and SUVs, now and then a bus or a truck.
        templates = []
        kinds = [("car_hatchback", (3.7, 1.6, 1.5)), ("car_sedan", (4.4, 1.7, 1.45)), ("car_taxi", (4.2, 1.7, 1.6)),
                 ("car_suv", (4.5, 1.85, 1.85)), ("bus", (11.0, 2.5, 3.1)), ("truck", (7.6, 2.4, 2.75))]
        s.obj("Templates", "Traffic")
        for k, (kind, (length, width, height)) in enumerate(kinds):
            car = s.obj("Car%d" % (k + 1), "Traffic/Templates", active=False, tag="Car", layer="Traffic", components=[
                comp("BoxCollider", center=[0, height / 2, 0], size=[width, height, length]),
                comp("TrafficCar", maxSpeed=9 if kind in ("bus", "truck") else 11)])
            s.obj("Body", car, components=[model(kind)])
            templates.append(car)
        order = [0, 1, 2, 3, 0, 2, 4, 1, 3, 2, 0, 5]
        s.set_fields("Traffic", "TrafficStarter", VehiclePool=[s.ref(templates[k]) for k in order])

    def junction_connectors(self, i, j, add_lane):
        arms = [a for a in DIRS if (i, j, a, 0) in self.lane_in]
        outs = [a for a in DIRS if (i, j, a, 0) in self.lane_out]
        for arm in arms:
            h = tuple(-c for c in DIRS[arm])  # heading in
            straight = OPPOSITE[arm]
            lname = [a for a, d in DIRS.items() if d == left_of(h)][0]
            rname = OPPOSITE[lname]
            oncoming = straight in arms
            for lk in (0, 1):
                lane_in = self.lane_in[(i, j, arm, lk)]
                options = []
                if straight in outs:
                    options.append((straight, lk))
                if lk == 1 and lname in outs:
                    options.append((lname, 1))
                if lk == 0 and rname in outs and not oncoming:
                    options.append((rname, 0))
                if not options:
                    # A bend: both lanes follow the road round.
                    options = [(a, lk) for a in outs if a != arm][:1]
                for out, ok in options:
                    lane_out = self.lane_out[(i, j, out, ok)]
                    p = self.s._object(lane_in)["components"][0]["fields"]["points"][-1]
                    q = self.s._object(lane_out)["components"][0]["fields"]["points"][0]
                    if out == straight:
                        pts = [p, q]
                        limit = 11
                    else:
                        # A quarter turn through the corner where the two lane lines meet.
                        if h[0] == 0:
                            corner = [p[0], 0, q[2]]
                        else:
                            corner = [q[0], 0, p[2]]
                        pts = [[(1 - t) ** 2 * p[c] + 2 * (1 - t) * t * corner[c] + t * t * q[c] for c in range(3)]
                               for t in [n / 8 for n in range(9)]]
                        limit = 6
                    via = add_lane("Via%d_%d_%s%s%d" % (i, j, arm, out, lk), pts, spawn=False, limit=limit)
                    self.lane_next[lane_in].append(via)
                    self.lane_next[via].append(lane_out)

    def roundabout(self, i, j, add_lane, pos, offsets):
        """One lane round the island, clockwise (traffic keeps left); each arm
        joins it just past its axis and leaves it just before."""
        cx, cz = X[i], Z[j]
        angle = {"E": 0.0, "N": 90.0, "W": 180.0, "S": 270.0}
        order = ["N", "E", "S", "W"]  # clockwise
        delta = 22.0
        reach = ROUND_HALF + 2

        def ring(a):
            t = math.radians(a)
            return (cx + RING_LANE * math.cos(t), 0.0, cz + RING_LANE * math.sin(t))

        def tangent(a):  # clockwise
            t = math.radians(a)
            return (math.sin(t), 0.0, -math.cos(t))

        def arc(a0, a1):
            n = max(2, int(abs(a1 - a0) / 6) + 1)
            return [ring(a0 + (a1 - a0) * q / (n - 1)) for q in range(n)]

        def cubic(p0, p1, p2, p3):
            out = []
            for q in range(9):
                t = q / 8
                out.append([(1 - t) ** 3 * p0[c] + 3 * (1 - t) ** 2 * t * p1[c] + 3 * (1 - t) * t * t * p2[c] +
                            t ** 3 * p3[c] for c in range(3)])
            return out

        rings, passes = {}, {}
        for n, arm in enumerate(order):
            nxt = order[(n + 1) % 4]
            a0 = angle[arm] - delta
            a1 = angle[nxt] + delta
            if a1 > a0:
                a1 -= 360
            rings[arm] = add_lane("Ring%d_%d_%s" % (i, j, arm), arc(a0, a1), spawn=False, limit=6)
            b0, b1 = angle[nxt] + delta, angle[nxt] - delta
            passes[nxt] = add_lane("Pass%d_%d_%s" % (i, j, nxt), arc(b0, b1), spawn=False, limit=6)
        for n, arm in enumerate(order):
            nxt = order[(n + 1) % 4]
            self.lane_next[rings[arm]].append(passes[nxt])
            self.lane_next[passes[nxt]].append(rings[nxt])
            d = DIRS[arm]
            for lk, off in enumerate(offsets):
                # In: from the arm's stop point onto the ring.
                lane_in = self.lane_in.get((i, j, arm, lk))
                if lane_in:
                    p0 = pos(i, j, arm, reach, off, (-d[0], -d[1]))
                    e = ring(angle[arm] - delta)
                    tg = tangent(angle[arm] - delta)
                    pts = cubic(p0, (p0[0] - d[0] * 3, 0, p0[2] - d[1] * 3), (e[0] - tg[0] * 3, 0, e[2] - tg[2] * 3), e)
                    entry = add_lane("Enter%d_%d_%s%d" % (i, j, arm, lk), pts, spawn=False, limit=6)
                    self.lane_next[lane_in].append(entry)
                    self.lane_next[entry].append(rings[arm])
                # Out: off the ring into the arm's lanes.
                lane_out = self.lane_out.get((i, j, arm, lk))
                if lane_out:
                    q = pos(i, j, arm, reach, off, d)
                    x = ring(angle[arm] + delta)
                    tg = tangent(angle[arm] + delta)
                    pts = cubic(x, (x[0] + tg[0] * 3, 0, x[2] + tg[2] * 3), (q[0] - d[0] * 3, 0, q[2] - d[1] * 3), q)
                    leave = add_lane("Leave%d_%d_%s%d" % (i, j, arm, lk), pts, spawn=False, limit=6)
                    prev = order[(order.index(arm) - 1) % 4]
                    self.lane_next[rings[prev]].append(leave)
                    self.lane_next[leave].append(lane_out)

    # ------------------------------------------------------------ blocks
    def outline(self, bi, bj):
        """The block's edge, counter-clockwise seen from above, as (start, end,
        outward normal) with the roundabout notches cut out."""
        x0, z0, x1, z1 = block_rect(bi, bj)
        c = {}
        for (sx, sz) in cut_corners(bi, bj):
            c[(sx, sz)] = ROUND_HALF - MAIN_HALF
        pts = []
        # Corners in order SW, SE, NE, NW; a cut corner becomes three points.
        for (sx, sz), (px, pz) in (((-1, -1), (x0, z0)), ((1, -1), (x1, z0)), ((1, 1), (x1, z1)), ((-1, 1), (x0, z1))):
            k = c.get((sx, sz))
            if not k:
                pts.append((px, pz))
                continue
            ix, iz = px - sx * k, pz - sz * k  # the notch's inner corner
            # Walking counter-clockwise: SW arrives from the west side (going south), etc.
            if (sx, sz) == (-1, -1):
                pts += [(px, iz), (ix, iz), (ix, pz)]
            elif (sx, sz) == (1, -1):
                pts += [(ix, pz), (ix, iz), (px, iz)]
            elif (sx, sz) == (1, 1):
                pts += [(px, iz), (ix, iz), (ix, pz)]
            else:
                pts += [(ix, pz), (ix, iz), (px, iz)]
        edges = []
        for n in range(len(pts)):
            a, b = pts[n], pts[(n + 1) % len(pts)]
            dx, dz = b[0] - a[0], b[1] - a[1]
            length = math.hypot(dx, dz)
            if length < 0.01:
                continue
            u = (dx / length, dz / length)
            normal = (u[1], -u[0])  # right of the walking direction: outward for a counter-clockwise outline
            edges.append((a, b, normal))
        return edges

    def side_name(self, normal):
        return {(1, 0): "E", (-1, 0): "W", (0, 1): "N", (0, -1): "S"}[(round(normal[0]), round(normal[1]))]

    def pavements(self, bi, bj, block):
        """Raised pavements along every edge: kerb pieces, corner pieces at the
        block's corners, colliders (surface "Kerb", navigation area 1)."""
        s = self.s
        edges = self.outline(bi, bj)
        yaw = {"E": 0, "W": 180, "N": 270, "S": 90}
        n = len(edges)
        for e, (a, b, nrm) in enumerate(edges):
            side = self.side_name(nrm)
            prev_n = edges[(e - 1) % n][2]
            next_n = edges[(e + 1) % n][2]
            u = (b[0] - a[0], b[1] - a[1])
            length = math.hypot(*u)
            u = (u[0] / length, u[1] / length)
            # Convex corners (the outline turns left) get a corner piece; the
            # straight run stops short of them. At a notch's inner corner the
            # run goes on into the corner square.
            def turn_left(n1, n2):
                return n1[0] * n2[1] - n1[1] * n2[0] > 0
            start_trim = PAVE if turn_left(prev_n, nrm) else 0.0
            end_trim = PAVE if turn_left(nrm, next_n) else -PAVE
            t0, t1 = start_trim, length - end_trim
            if turn_left(nrm, next_n):
                self.pavement_corner(block, b, nrm, next_n)
            gaps = self.gaps.get((bi, bj, side), []) if self.is_main_side(nrm, edges, e) else []
            runs, at = [], t0
            for g0, g1 in sorted(gaps):
                g0, g1 = self.along_to_t(bi, bj, side, a, u, g0), self.along_to_t(bi, bj, side, a, u, g1)
                g0, g1 = min(g0, g1), max(g0, g1)
                if g0 > at:
                    runs.append((at, g0))
                at = max(at, g1)
            runs.append((at, t1))
            for r0, r1 in runs:
                if r1 - r0 < 0.5:
                    continue
                mid = (r0 + r1) / 2
                cx = a[0] + u[0] * mid - nrm[0] * PAVE / 2
                cz = a[1] + u[1] * mid - nrm[1] * PAVE / 2
                # The collider also covers the corner squares at the run's convex ends (the
                # corner pieces are only drawn), so a block's kerbs are a handful of boxes.
                c0 = r0 - (PAVE if r0 == t0 and start_trim else 0)
                c1 = r1 + (PAVE if r1 == t1 and end_trim > 0 else 0)
                # The run's local +Z lies along the edge one way or the other.
                lz = (math.sin(math.radians(yaw[side])), math.cos(math.radians(yaw[side])))
                sign = 1 if lz[0] * u[0] + lz[1] * u[1] > 0 else -1
                shift = ((c0 + c1) / 2 - mid) * sign
                run = s.obj(self.name("Pavement"), block, layer="Ground", position=r3([cx, 0, cz]),
                            rotation=[0, yaw[side], 0], components=[
                                comp("BoxCollider", center=r3([0, KERB / 2, shift]), size=r3([PAVE, KERB, c1 - c0]),
                                     surface="Kerb"),
                                comp("NavMeshModifier", area=AREA_PAVEMENT)])
                count = max(1, int(math.ceil((r1 - r0) / 30.0 - 1e-6)))
                each = (r1 - r0) / count
                for k in range(count):
                    z = -(r1 - r0) / 2 + each * (k + 0.5)
                    # Local +Z of the run points along the edge one way or the other: pieces are symmetric.
                    s.obj("Piece%d" % k, run, layer="Ground", position=[0, 0, round(z, 3)],
                          scale=[1, 1, round(each / 10, 4)], components=[model("pavement_straight", castShadows=False)])

    def is_main_side(self, nrm, edges, e):
        """Notch edges (facing a roundabout) never open: only the block's four long sides do."""
        a, b, _ = edges[e]
        return math.hypot(b[0] - a[0], b[1] - a[1]) > 20

    def along_to_t(self, bi, bj, side, a, u, along):
        """`along` (metres from the side's west or south end) as the distance from edge start a."""
        x0, z0, x1, z1 = block_rect(bi, bj)
        p = (x0 + along, z0) if side in "NS" else (x0, z0 + along)
        p = (p[0], z1) if side == "N" else ((x1, p[1]) if side == "E" else p)
        return (p[0] - a[0]) * u[0] + (p[1] - a[1]) * u[1]

    def pavement_corner(self, block, at, n1, n2):
        s = self.s
        sides = {self.side_name(n1), self.side_name(n2)}
        yaw = {frozenset("EN"): 0, frozenset("WN"): 270, frozenset("WS"): 180, frozenset("ES"): 90}[frozenset(sides)]
        cx = at[0] - (n1[0] + n2[0]) * PAVE / 2
        cz = at[1] - (n1[1] + n2[1]) * PAVE / 2
        s.obj(self.name("Corner"), block, layer="Ground", position=r3([cx, 0, cz]), rotation=[0, yaw, 0] if yaw else None,
              components=[model("pavement_corner", castShadows=False)])

    def interior(self, bi, bj):
        """The block inside its pavements: (x0, z0, x1, z1) boxes (two or three where a notch is cut)."""
        x0, z0, x1, z1 = block_rect(bi, bj)
        x0, z0, x1, z1 = x0 + PAVE, z0 + PAVE, x1 - PAVE, z1 - PAVE
        cuts = cut_corners(bi, bj)
        if not cuts:
            return [(x0, z0, x1, z1)]
        k = ROUND_HALF - MAIN_HALF
        (sx, sz), = cuts
        if sz < 0:
            strip = (x0, z0, x1, z0 + k) if True else None
            rest = (x0, z0 + k, x1, z1)
        else:
            strip = (x0, z1 - k, x1, z1)
            rest = (x0, z0, x1, z1 - k)
        sx0, sz0, sx1, sz1 = strip
        strip = (sx0 + k, sz0, sx1, sz1) if sx < 0 else (sx0, sz0, sx1 - k, sz1)
        return [rest, strip]

    def plot(self, block, rect, surface, color, name="Plot"):
        """Ground inside a block: a thin box just above the road's level carrying its surface."""
        x0, z0, x1, z1 = rect
        area = {"Dirt": AREA_DIRT, "Grass": AREA_GRASS, "Kerb": AREA_PAVEMENT}[surface]
        return self.s.obj(self.name(name), block, layer="Ground",
                          position=r3([(x0 + x1) / 2, -0.04, (z0 + z1) / 2]),
                          scale=r3([x1 - x0, 0.12, z1 - z0]),
                          components=[comp("BoxCollider", surface=surface), comp("NavMeshModifier", area=area),
                                      box_visual(color)])

    # ------------------------------------------------------------ buildings
    # name, across the front, deep, height (docs/ART.md); the tea house is the
    # one landmark among them, so it stays out of the rows.
    MAIN_ROW = [("building_shop_a", 8, 10, 6.4), ("building_shop_b", 10, 10, 9.6), ("building_shop_c", 12, 10, 9.6),
                ("building_apartment_a", 12, 12, 16), ("building_apartment_b", 14, 12, 22.4),
                ("building_shop_c", 12, 10, 9.6), ("building_shop_b", 10, 10, 9.6)]
    SIDE_ROW = [("building_house_a", 8, 8, 3.2), ("building_house_b", 9, 9, 6.4), ("building_shop_a", 8, 10, 6.4),
                ("building_house_b", 9, 9, 6.4), ("building_apartment_a", 12, 12, 16), ("building_shop_b", 10, 10, 9.6),
                ("building_house_a", 8, 8, 3.2)]
    CORNER_KEEP = 17.0  # block corners stay open (trees), so rows of two sides never meet

    def frame_at(self, bi, bj, side, along, inward):
        """A point on a block side, `inward` metres from the kerb, and the yaw facing the road."""
        p, n, _ = side_frame(bi, bj, side, along)
        return (p[0] - n[0] * inward, p[1] - n[1] * inward), yaw_of(n)

    def building(self, parent, kind, at, yaw, scale, deep, height, solid=True):
        """A building model standing at `at`; a solid one has the model's own box as its collider."""
        name, mx, mz, mh = kind
        comps = [model(name)]
        if solid:
            comps.append(comp("BoxCollider", center=[0, mh / 2, 0], size=[mx, mh, mz]))
        return self.s.obj(self.name("House" if "house" in name else "Building"), parent,
                          position=r3([at[0], 0, at[1]]), rotation=[0, round(yaw, 3), 0] if yaw else None,
                          scale=r3(scale) if scale != [1, 1, 1] else None, components=comps)

    def side_length(self, bi, bj, side):
        x0, z0, x1, z1 = block_rect(bi, bj)
        return (x1 - x0) if side in "NS" else (z1 - z0)

    def row(self, bi, bj, side, rng, parent):
        """Buildings along a block side, fronts to the road, filling what landmarks leave."""
        axis, k = road_of(bi, bj, side)
        pool = self.MAIN_ROW if k in MAIN else self.SIDE_ROW
        length = self.side_length(bi, bj, side)
        free = [(self.CORNER_KEEP, length - self.CORNER_KEEP)]
        for (t0, t1) in self.taken.get((bi, bj, side), []):
            nxt = []
            for (a, b) in free:
                if t1 <= a or t0 >= b:
                    nxt.append((a, b))
                    continue
                if t0 > a:
                    nxt.append((a, t0))
                if t1 < b:
                    nxt.append((t1, b))
            free = nxt
        for (a, b) in free:
            at = a + rng.between(0, 1.5)
            first, deepest, tallest = at, 0.0, 0.0
            while True:
                kind = rng.pick(pool)
                sw = rng.between(1.0, 1.3)
                sh = rng.between(0.85, 1.25)
                width = kind[1] * sw
                if at + width > b:
                    # Try the narrowest that fits before giving up on the gap.
                    kind = min(pool, key=lambda q: q[1])
                    sw = 1.0
                    width = kind[1]
                    if at + width > b:
                        break
                deep = kind[2] * sw
                p, yaw = self.frame_at(bi, bj, side, at + width / 2, PAVE + 0.4 + deep / 2)
                self.building(parent, kind, p, yaw, [sw, sh, sw], deep, kind[3] * sh, solid=False)
                deepest, tallest = max(deepest, deep), max(tallest, kind[3] * sh)
                last = at + width
                at = last + rng.between(0.6, 2.4)
            if deepest:
                # One box for the row: the alleys between its buildings are too narrow to drive anyway.
                p, yaw = self.frame_at(bi, bj, side, (first + last) / 2, PAVE + 0.4 + deepest / 2)
                self.s.obj(self.name("Row"), parent, position=r3([p[0], 0, p[1]]), rotation=[0, yaw, 0] if yaw else None,
                           components=[comp("BoxCollider", center=r3([0, tallest / 2, 0]),
                                            size=r3([last - first, tallest, deepest]))])

    def take(self, bi, bj, side, along, width):
        self.taken.setdefault((bi, bj, side), []).append((along - width / 2, along + width / 2))

    def gap(self, bi, bj, side, along, width):
        self.gaps.setdefault((bi, bj, side), []).append((along - width / 2, along + width / 2))

    def tree(self, parent, at, kind=None, rng=None):
        kinds = ["tree_neem", "tree_gulmohar", "tree_palm"]
        kind = kind or (rng.pick(kinds) if rng else kinds[0])
        yaw = round(rng.between(0, 360), 1) if rng else 0
        self.s.obj(self.name("Tree"), parent, position=r3([at[0], 0, at[1]]), rotation=[0, yaw, 0] if yaw else None,
                   components=[model(kind)])

    def parked_car(self, parent, at, yaw, kind):
        sizes = {"car_hatchback": (3.7, 1.6, 1.5), "car_sedan": (4.4, 1.7, 1.45), "car_taxi": (4.2, 1.7, 1.6),
                 "car_suv": (4.5, 1.85, 1.85)}
        length, width, height = sizes[kind]
        self.s.obj(self.name("ParkedCar"), parent, tag="Car", position=r3([at[0], 0, at[1]]),
                   rotation=[0, round(yaw, 3), 0] if yaw else None,
                   components=[model(kind), comp("BoxCollider", center=[0, height / 2, 0], size=[width, height, length])])

    def car_park(self, parent, bi, bj, side, along, inward, count, rng, across=True):
        """A row of parked cars in a yard, noses to the road."""
        kinds = ["car_hatchback", "car_sedan", "car_taxi", "car_suv"]
        for q in range(count):
            off = (q - (count - 1) / 2) * 3.0
            p, yaw = self.frame_at(bi, bj, side, along + off, inward)
            self.parked_car(parent, p, yaw, rng.pick(kinds))

    # ------------------------------------------------------------ landmarks and pumps
    FRONT = {"landmark_hospital": 15, "landmark_cinema": 12, "landmark_school": 12, "landmark_bus_stand": 4,
             "landmark_market": 4}

    def plan_landmarks(self):
        """Claims the frontage and pavement openings every landmark and pump needs."""
        for name, lm in LANDMARKS.items():
            if not lm["block"]:
                continue
            bi, bj = lm["block"]
            width = {"Park": 0, "Colony": 0}.get(name, lm["across"] + 4)
            if width:
                self.take(bi, bj, lm["side"], lm["along"], width)
            if name == "Hospital":
                self.gap(bi, bj, lm["side"], lm["along"] - 2, 14)
            if name == "RailwayStation":
                self.take(bi, bj, lm["side"], lm["along"], 70)
                self.gap(bi, bj, lm["side"], lm["along"], 30)
            if name in ("Cinema", "OfficeBlock"):
                self.take(bi, bj, lm["side"], lm["along"] + lm["across"] / 2 + 12, 22)
            if name == "Market":
                self.take(bi, bj, lm["side"], lm["along"], lm["across"] + 20)
        for p in PUMPS:
            bi, bj = p["block"]
            along = dict((q[0], q[3]) for q in PUMP_PLAN)[p["name"]]
            self.take(bi, bj, p["side"], along, STATION + 4)
            self.gap(bi, bj, p["side"], along, STATION)
        # Whole blocks with a plan of their own.
        self.plots[LANDMARKS["Park"]["block"]] = "park"
        self.plots[LANDMARKS["Colony"]["block"]] = "colony"
        for blk in ((7, 3), (3, 9), (9, 9), (2, 2)):
            self.plots[blk] = "park"

    def landmarks(self):
        s = self.s
        s.obj("Landmarks")
        rng = Rng(7)
        for name, lm in LANDMARKS.items():
            path = "Landmarks/" + name
            if name == "AirportRoad":
                sx, _, sz = lm["sign"]
                s.obj(name, "Landmarks", position=r3([sx, 0, sz]), rotation=[0, lm["sign_yaw"], 0],
                      components=[model("sign_airport_road"),
                                  comp("BoxCollider", center=[0, 2.6, 0], size=[6, 5.2, 0.3])])
                self.kerb_marks(path, lm, lm["sign"], lm["sign_yaw"])
                continue
            bi, bj = lm["block"]
            if name in ("Park", "Colony"):
                kx, ky, kz = lm["kerb"]
                s.obj(name, "Landmarks", position=r3([kx, 0, kz]), rotation=[0, lm["yaw"], 0] if lm["yaw"] else None)
                self.kerb_marks(path, lm, (kx, 0, kz), lm["yaw"])
                continue
            front = self.FRONT.get(lm["model"], lm["deep"] / 2)
            setback = 16 if name == "RailwayStation" else 0.5
            p, yaw = self.frame_at(bi, bj, lm["side"], lm["along"], PAVE + setback + front)
            deep_box = lm["deep"] if name != "Hospital" else 18
            s.obj(name, "Landmarks", position=r3([p[0], 0, p[1]]), rotation=[0, yaw, 0] if yaw else None,
                  components=[model(lm["model"]),
                              comp("BoxCollider", center=[0, lm["height"] / 2, 0],
                                   size=[lm["across"], lm["height"], deep_box])])
            self.kerb_marks(path, lm, (p[0], 0, p[1]), yaw)
            parent = "Landmarks/" + name
            if name == "Market":
                # Fruit stalls either side of the arch, on the yard behind the pavement.
                for q, off in enumerate((-16, -13, 13, 16)):
                    sp, syaw = self.frame_at(bi, bj, lm["side"], lm["along"] + off, PAVE + 1.5)
                    s.obj(self.name("Stall"), "Landmarks", position=r3([sp[0], 0, sp[1]]), rotation=[0, syaw, 0],
                          components=[model("market_stall"),
                                      comp("BoxCollider", center=[0, 1.25, 0], size=[2.6, 2.5, 1.4])])
            if name == "RailwayStation":
                for q in range(3):
                    cp, cyaw = self.frame_at(bi, bj, lm["side"], lm["along"] - 24 + q * 3.2, PAVE + 9)
                    self.parked_car("Landmarks", cp, cyaw, "car_taxi")
                self.car_park("Landmarks", bi, bj, lm["side"], lm["along"] + 22, PAVE + 9, 3, rng)
                # The platforms and the line behind the station.
                x0, z0, x1, z1 = block_rect(bi, bj)
                zb = p[1] + 8.5 + 10
                for q, dz in enumerate((6, 8.5, 13, 15.5)):
                    s.obj(self.name("Rail"), "Landmarks", position=r3([(x0 + x1) / 2, 0.08, zb + dz]),
                          scale=r3([x1 - x0 - 2 * PAVE - 2, 0.16, 0.2]),
                          components=[box_visual((0.3, 0.28, 0.27, 1))])
                s.obj("Platform", "Landmarks", position=r3([(x0 + x1) / 2, 0.45, zb]),
                      scale=r3([x1 - x0 - 2 * PAVE - 10, 0.9, 5]),
                      components=[comp("BoxCollider"), box_visual((0.62, 0.56, 0.5, 1))])
            if name in ("Cinema", "OfficeBlock"):
                self.car_park("Landmarks", bi, bj, lm["side"], lm["along"] + lm["across"] / 2 + 12, PAVE + 6, 5, rng)
            if name == "Hospital":
                self.car_park("Landmarks", bi, bj, lm["side"], lm["along"] + 24, PAVE + 6, 3, rng)

    def kerb_marks(self, path, lm, origin, yaw):
        """`Kerb` (on the kerb, forward to the road) and `Stop` (in the kerb-side
        lane, facing the way traffic there goes), in the landmark's own frame."""
        def local(p):
            dx, dz = p[0] - origin[0], p[2] - origin[2]
            x, z = turn(-yaw, (dx, dz))
            return r3([x, p[1] - origin[1], z])
        n_yaw = lm["yaw"]
        self.s.obj("Kerb", path, position=local(lm["kerb"]), rotation=[0, round((n_yaw - yaw) % 360, 3), 0])
        self.s.obj("Stop", path, position=local(lm["stop"]), rotation=[0, round((lm["stop_yaw"] - yaw) % 360, 3), 0])

    def pumps(self):
        s = self.s
        s.obj("FuelStations")
        for p in PUMPS:
            cx, _, cz = p["station"]
            path = s.obj(p["name"], "FuelStations", position=r3([cx, 0, cz]), rotation=[0, p["yaw"], 0],
                         components=[model("fuel_station")])
            # Where a rickshaw stops to fill up, facing the way it drove in.
            s.obj("RefuelPoint", path, position=r3(look.node_position("models/fuel_station.glb", "RefuelPoint")))
            # The kiosk at the back and the two pump islands are solid.
            s.obj("Kiosk", path, position=[0, 0, -8.0], components=[
                comp("BoxCollider", center=[0, 1.6, 0], size=[7, 3.2, 3.2])])
            for q, x in enumerate((-2.2, 2.2)):
                s.obj("Island%d" % (q + 1), path, position=[x, 0, 0], components=[
                    comp("BoxCollider", center=[0, 0.7, 0], size=[0.9, 1.4, 1.6])])

    # ------------------------------------------------------------ what fills the blocks
    def blocks(self):
        s = self.s
        for bi in range(COUNT - 1):
            for bj in range(COUNT - 1):
                block = s.obj("B%d_%d" % (bi, bj), "Blocks")
                rng = Rng(1000 + bi * 37 + bj)
                self.pavements(bi, bj, block)
                kind = self.plots.get((bi, bj), "built")
                if kind == "park":
                    self.park(bi, bj, block, rng, main=(bi, bj) == LANDMARKS["Park"]["block"])
                    continue
                if kind == "colony":
                    self.colony(bi, bj, block, rng)
                    continue
                for rect in self.interior(bi, bj):
                    self.plot(block, rect, "Dirt", DIRT)
                for side in "NESW":
                    self.row(bi, bj, side, rng, block)
                # The open corners get a tree each; the yards behind the rows a house or two.
                x0, z0, x1, z1 = block_rect(bi, bj)
                cuts = cut_corners(bi, bj)
                for (sx, sz) in ((-1, -1), (1, -1), (1, 1), (-1, 1)):
                    if (sx, sz) in cuts:
                        continue
                    cx = (x0 + PAVE + 6) if sx < 0 else (x1 - PAVE - 6)
                    cz = (z0 + PAVE + 6) if sz < 0 else (z1 - PAVE - 6)
                    self.tree(block, (cx, cz), rng=rng)
                mx, mz = (x0 + x1) / 2, (z0 + z1) / 2
                for q in range(2):
                    kind_ = rng.pick([("building_house_a", 8, 8, 3.2), ("building_house_b", 9, 9, 6.4)])
                    at = (mx + rng.between(-18, 18), mz + rng.between(-18, 18))
                    self.building(block, kind_, at, rng.pick([0, 90, 180, 270]), [1, 1, 1], kind_[2], kind_[3])
                self.tree(block, (mx + rng.between(-25, 25), mz + rng.between(-25, 25)), rng=rng)
                if (bi, bj) not in self.no_walkers(bi, bj):
                    self.ped_blocks.append((bi, bj))

    def no_walkers(self, bi, bj):
        """Blocks whose pavement ring is broken (drive-ins, notches): nobody walks round them."""
        broken = set()
        if cut_corners(bi, bj) or any(self.gaps.get((bi, bj, side)) for side in "NESW"):
            broken.add((bi, bj))
        return broken

    def park(self, bi, bj, block, rng, main):
        s = self.s
        x0, z0, x1, z1 = block_rect(bi, bj)
        for rect in self.interior(bi, bj):
            self.plot(block, rect, "Grass", GRASS, name="Lawn")
        mx, mz = (x0 + x1) / 2, (z0 + z1) / 2
        w, d = x1 - x0 - 2 * PAVE, z1 - z0 - 2 * PAVE
        # Two dirt paths crossing in the middle.
        for (sx, sz) in ((w, 4), (4, d)):
            s.obj(self.name("Path"), block, layer="Ground", position=r3([mx, -0.03, mz]), scale=r3([sx, 0.12, sz]),
                  components=[comp("BoxCollider", surface="Dirt"), comp("NavMeshModifier", area=AREA_DIRT),
                              box_visual((0.7, 0.6, 0.45, 1))])
        if main:
            # A pond with a low wall round it, off the paths.
            px, pz = mx + w / 4, mz + d / 4
            s.obj("Pond", block, position=r3([px, 0.2, pz]), scale=[22, 0.4, 16],
                  components=[comp("BoxCollider"), box_visual(WATER)])
        for q in range(26 if main else 14):
            at = (mx + rng.between(-w / 2 + 4, w / 2 - 4), mz + rng.between(-d / 2 + 4, d / 2 - 4))
            if abs(at[0] - mx) < 5 or abs(at[1] - mz) < 5:
                continue
            if main and abs(at[0] - (mx + w / 4)) < 14 and abs(at[1] - (mz + d / 4)) < 11:
                continue
            self.tree(block, at, rng=rng)
        for q, (dx, dz, yaw) in enumerate(((6, 12, 270), (-6, -12, 90), (12, -6, 0), (-12, 6, 180),
                                            (6, 28, 270), (-6, -28, 90))):
            s.obj(self.name("Bench"), block, position=r3([mx + dx, 0.02, mz + dz]), rotation=[0, yaw, 0],
                  components=[model("bench")])
        for q in range(8):
            at = (mx + rng.between(-w / 2 + 2, w / 2 - 2), z0 + PAVE + 1.5 if q % 2 else z1 - PAVE - 1.5)
            s.obj(self.name("Bush"), block, position=r3([at[0], 0, at[1]]), components=[model("bush")])

    def colony(self, bi, bj, block, rng):
        """Two lanes in from the gate on the main road, houses on their plots either side of them."""
        s = self.s
        x0, z0, x1, z1 = block_rect(bi, bj)
        ix0, iz0, ix1, iz1 = x0 + PAVE, z0 + PAVE, x1 - PAVE, z1 - PAVE
        lanes = colony_lanes(bi, bj)
        lane_w = 7.0
        # Lawns between the lanes (the lanes themselves are the town's asphalt).
        edges = [iz0] + sum(([z - lane_w / 2, z + lane_w / 2] for z in lanes), []) + [iz1]
        for q in range(0, len(edges), 2):
            self.plot(block, (ix0, edges[q], ix1 - 0.0, edges[q + 1]), "Grass", (0.42, 0.6, 0.3, 1), name="Lawn")
        # The house plots face the lanes, in rows from the gate back.
        house = ("landmark_colony_house", 12, 13, 7.2)
        for z in lanes:
            for facing, dz in (("N", -(lane_w / 2 + 6.5)), ("S", lane_w / 2 + 6.5)):
                x = ix1 - 10
                while x - 6 > ix0 + 2:
                    yaw = 0 if facing == "N" else 180
                    self.building(block, house, (x, z + dz), yaw, [1, 1, 1], 13, 7.2)
                    x -= 13
        # Trees along the lanes, a boundary wall round the rest.
        for z in lanes:
            for q in range(6):
                self.tree(block, (ix1 - 16 - q * 15, z + (lane_w / 2 + 0.8) * (1 if q % 2 else -1)), rng=rng)
        for q in range(3):
            self.tree(block, (ix0 + 8 + q * 30, iz1 - 4), rng=rng)
            self.tree(block, (ix0 + 8 + q * 30, iz0 + 4), rng=rng)

    def plan_colony(self):
        bi, bj = LANDMARKS["Colony"]["block"]
        z0 = block_rect(bi, bj)[1]
        for z in colony_lanes(bi, bj):
            self.gap(bi, bj, "E", z - z0, 7.0)

    # ------------------------------------------------------------ along the streets
    def street_furniture(self):
        """Lights over every main road from both kerbs and over side streets from
        one; trees between the lights of the main roads."""
        s = self.s
        for bi in range(COUNT - 1):
            for bj in range(COUNT - 1):
                rng = Rng(5000 + bi * 13 + bj)
                for side in "NESW":
                    axis, k = road_of(bi, bj, side)
                    main = k in MAIN
                    if not main and side not in "SW":
                        continue
                    spacing = 40.0 if main else 50.0
                    length = self.side_length(bi, bj, side)
                    gaps = self.gaps.get((bi, bj, side), [])
                    at = 14.0
                    n = 0
                    while at < length - 12:
                        if not any(g0 - 3 < at < g1 + 3 for g0, g1 in gaps):
                            p, yaw = self.frame_at(bi, bj, side, at, 0.6)
                            s.obj(self.name("Lamp"), "Street", position=r3([p[0], KERB, p[1]]), rotation=[0, yaw, 0],
                                  components=[model("street_light")])
                        tree_at = at + spacing / 2
                        if main and tree_at < length - 12 and not any(g0 - 4 < tree_at < g1 + 4 for g0, g1 in gaps) \
                                and not self.in_taken(bi, bj, side, tree_at):
                            p, _ = self.frame_at(bi, bj, side, tree_at, 1.6)
                            s.obj(self.name("Tree"), "Street", position=r3([p[0], KERB, p[1]]),
                                  rotation=[0, round(rng.between(0, 360), 1), 0],
                                  components=[model(rng.pick(["tree_neem", "tree_gulmohar", "tree_neem"]))])
                        at += spacing
                        n += 1

    def in_taken(self, bi, bj, side, along):
        return any(a < along < b for a, b in self.taken.get((bi, bj, side), []))

    # ------------------------------------------------------------ the edges
    def edges(self):
        """Beyond the ring road: a pavement, a belt of yards with buildings facing
        the town, then the wall. The airport road goes out through the wall
        between walls of its own and ends at a row of barriers."""
        s = self.s
        s.obj("Edge")
        k0, k1 = X[0] - MAIN_HALF, X[-1] + MAIN_HALF      # the ring road's outer kerbs
        m0, m1 = Z[0] - MAIN_HALF, Z[-1] + MAIN_HALF
        w0, w1, v0, v1 = k0 - WALL_OUT, k1 + WALL_OUT, m0 - WALL_OUT, m1 + WALL_OUT
        ax = X[8]
        gap0, gap1 = ax - MAIN_HALF, ax + MAIN_HALF
        yaw = {"E": 0, "W": 180, "N": 270, "S": 90}

        def pavement(cx, cz, length, facing):
            run = s.obj(self.name("Pavement"), "Edge", layer="Ground", position=r3([cx, 0, cz]),
                        rotation=[0, yaw[facing], 0], components=[
                            comp("BoxCollider", center=[0, KERB / 2, 0], size=r3([PAVE, KERB, length]), surface="Kerb"),
                            comp("NavMeshModifier", area=AREA_PAVEMENT)])
            count = max(1, int(math.ceil(length / 30.0 - 1e-6)))
            for q in range(count):
                z = -length / 2 + length / count * (q + 0.5)
                s.obj("Piece%d" % q, run, layer="Ground", position=[0, 0, round(z, 3)],
                      scale=[1, 1, round(length / count / 10, 4)], components=[model("pavement_straight", castShadows=False)])

        def wall(x0, z0, x1, z1):
            cx, cz = (x0 + x1) / 2, (z0 + z1) / 2
            sx, sz = max(abs(x1 - x0), 0.6), max(abs(z1 - z0), 0.6)
            s.obj(self.name("Wall"), "Edge", position=r3([cx, 1.5, cz]), scale=r3([sx, 3, sz]),
                  components=[comp("BoxCollider"), box_visual(WALL)])

        # Pavements on the far side of the ring road (their kerbs face the town).
        pavement(k0 - PAVE / 2, (m0 + m1) / 2, m1 - m0 + 2 * PAVE, "E")
        pavement(k1 + PAVE / 2, (m0 + m1) / 2, m1 - m0 + 2 * PAVE, "W")
        pavement((k0 + k1) / 2, m0 - PAVE / 2, k1 - k0, "N")
        pavement((k0 + gap0) / 2, m1 + PAVE / 2, gap0 - k0, "S")
        pavement((gap1 + k1) / 2, m1 + PAVE / 2, k1 - gap1, "S")
        # The belt of yards.
        belt = [(w0, v0, k0 - PAVE, v1), (k1 + PAVE, v0, w1, v1), (k0 - PAVE, v0, k1 + PAVE, m0 - PAVE),
                (k0 - PAVE, m1 + PAVE, gap0 - PAVE, v1), (gap1 + PAVE, m1 + PAVE, k1 + PAVE, v1)]
        for rect in belt:
            self.plot("Edge", rect, "Dirt", DIRT, name="Yard")
        rng = Rng(99)
        rows = [("E", k0 - PAVE, m0 + 20, m1 - 20), ("W", k1 + PAVE, m0 + 20, m1 - 20),
                ("N", m0 - PAVE, k0 + 20, k1 - 20), ("S", m1 + PAVE, k0 + 20, gap0 - 16), ("S", m1 + PAVE, gap1 + 16, k1 - 20)]
        pool = [("building_apartment_b", 14, 12, 22.4), ("building_shop_c", 12, 10, 9.6),
                ("building_apartment_a", 12, 12, 16), ("building_house_b", 9, 9, 6.4)]
        for facing, line, a, b in rows:
            n = DIRS[facing]
            at = a
            while at < b:
                kind = rng.pick(pool)
                if at + kind[1] > b:
                    break
                c = at + kind[1] / 2
                inward = 0.5 + kind[2] / 2
                if facing in "EW":
                    p = (line - n[0] * inward, c)
                else:
                    p = (c, line - n[1] * inward)
                self.building("Edge", kind, p, yaw_of(n), [1, 1, 1], kind[2], kind[3])
                at += kind[1] + rng.between(6, 22)
        # The wall, open where the airport road leaves.
        wall(w0, v0, w0, v1)
        wall(w1, v0, w1, v1)
        wall(w0, v0, w1, v0)
        wall(w0, v1, gap0 - PAVE, v1)
        wall(gap1 + PAVE, v1, w1, v1)
        # The airport road: pavements, its own walls, the barriers at its end.
        a, b = m1 + PAVE, AIRPORT_END
        pavement(gap0 - PAVE / 2, (v1 + b) / 2, b - v1, "E")
        pavement(gap1 + PAVE / 2, (v1 + b) / 2, b - v1, "W")
        s.obj("AirportGround", "Edge", layer="Ground", position=r3([ax, -0.5, (v1 + b) / 2 + 5]),
              scale=r3([2 * (MAIN_HALF + PAVE) + 2, 1, b - v1 + 14]),
              components=[comp("BoxCollider", surface="Asphalt")])
        wall(gap0 - PAVE - 0.3, v1, gap0 - PAVE - 0.3, b + 4)
        wall(gap1 + PAVE + 0.3, v1, gap1 + PAVE + 0.3, b + 4)
        wall(gap0 - PAVE, b + 4, gap1 + PAVE, b + 4)
        s.obj("RoadEnd", "Edge", position=r3([ax, 0.6, b - 1]), components=[
            comp("BoxCollider", size=[2 * (MAIN_HALF + PAVE), 1.2, 0.6])])
        for q in range(10):
            x = gap0 - PAVE + 1 + q * 2
            s.obj(self.name("Barrier"), "Edge", position=r3([x, 0, b - 1]), rotation=[0, 90, 0],
                  components=[model("barrier")])

    # ------------------------------------------------------------ people
    def pedestrians(self):
        """People walking round the pavements of the middle blocks and a few
        more; some stand about at the landmarks."""
        s = self.s
        s.obj("Pedestrians")
        people = ["pedestrian_man_a", "pedestrian_woman_a", "pedestrian_man_b", "pedestrian_woman_b"]
        rng = Rng(4242)
        chosen = [b for b in self.ped_blocks if 3 <= b[0] <= 8 and 3 <= b[1] <= 8]
        n = 0
        for (bi, bj) in chosen:
            x0, z0, x1, z1 = block_rect(bi, bj)
            inset = 0.6
            ring = [(x0 + inset, z0 + inset), (x1 - inset, z0 + inset), (x1 - inset, z1 - inset), (x0 + inset, z1 - inset)]
            for q in range(2):
                way = ring if q == 0 else list(reversed(ring))
                first = int(rng.next() * 4) % 4
                way = way[first:] + way[:first]
                # Start part of the way along the first leg.
                t = rng.between(0.2, 0.8)
                a, b = way[-1], way[0]
                start = (a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t)
                s.obj("Walker%d" % n, "Pedestrians", layer="Character", position=r3([start[0], KERB, start[1]]),
                      components=look.person(people[n % 4], "pedestrian") + [
                          comp("NavMeshAgent", speed=round(rng.between(1.1, 1.5), 2), radius=0.35, height=1.7,
                               areaMask=1 << AREA_PAVEMENT, stoppingDistance=0.3),
                          comp("Pedestrian", waypoints=[r3([p[0], KERB, p[1]]) for p in way])])
                n += 1
        # Standing about: at the bus stand, the market and the station.
        spots = []
        for name, count in (("BusStand", 4), ("Market", 5), ("RailwayStation", 3), ("Temple", 2), ("Hospital", 2)):
            lm = LANDMARKS[name]
            kx, _, kz = lm["kerb"]
            nx, nz = lm["normal"]
            for q in range(count):
                along = (q - (count - 1) / 2) * 2.2
                spots.append((kx - nx * (1.6 + 0.3 * (q % 2)) + nz * along, kz - nz * (1.6 + 0.3 * (q % 2)) - nx * along,
                              (lm["yaw"] + 180 + rng.between(-60, 60)) % 360, ["idle", "talk", "wave", "idle"][q % 4]))
        for q, (x, z, yaw, state) in enumerate(spots):
            s.obj("Standing%d" % q, "Pedestrians", position=r3([x, KERB, z]), rotation=[0, round(yaw, 1), 0],
                  components=look.person(people[(q + 1) % 4], "pedestrian_" + state))

    def recovery(self):
        self.s.obj("RoadRecovery", components=[comp("RoadRecovery", roadAreaMask=1 << AREA_ROAD)])


def make_city():
    c = City()
    c.ground()
    c.plan_landmarks()
    c.plan_colony()
    c.roads()
    c.lights()
    c.blocks()
    c.landmarks()
    c.pumps()
    c.street_furniture()
    c.edges()
    c.traffic()
    c.pedestrians()
    c.recovery()
    return c.s


def _fmt(v):
    return "(%s)" % ", ".join(("%g" % round(c, 2)) for c in v)


def city_doc():
    """docs/CITY.md: the town's plan for whoever places rides, pumps or people in it."""
    signalled = [(i, j) for i in range(COUNT) for j in range(COUNT) if City.signalled(i, j)]
    out = ["# The City", "",
           "Written by `tools/make_city.py` (with `assets/scenes/City.json`); edit the script, not this page.",
           "Every position below is in world metres as the scenes use them: +Z north, +X east, y up;",
           "traffic keeps to the left, so facing north the kerb is on your left (west).", "",
           "## Layout", "",
           "- A grid of %d x %d streets %g m apart: %d x %d blocks, %g m across (x from %g to %g, z from %g to %g)."
           % (COUNT, COUNT, PITCH, COUNT - 1, COUNT - 1, X[-1] - X[0], X[0], X[-1], Z[0], Z[-1]),
           "- North-south streets run at x = %s; east-west streets at z = %s."
           % (", ".join("%g" % x for x in X), ", ".join("%g" % z for z in Z)),
           "- Main roads (%g m, two lanes each way, lane markings, traffic): x = %s and z = %s. "
           "The outer four run round the town inside its wall; the inner four (x = %g and %g, z = %g and %g) "
           "are the ring road round the middle quarter. Lane centres lie %g m and %g m off a main road's axis."
           % (2 * MAIN_HALF, ", ".join("%g" % X[k] for k in sorted(MAIN)), ", ".join("%g" % Z[k] for k in sorted(MAIN)),
              X[4], X[8], Z[4], Z[8], LANE_INNER, LANE_OUTER),
           "- Side streets (%g m, one lane each way, lanes %g m off the axis): all the others; quiet, no traffic. "
           "The first level's streets are the side streets x = 0 (Kachehri Road) and z = 80 (Bazaar Road)."
           % (2 * SIDE_HALF, SIDE_LANE),
           "- Pavements %g m wide and %g m high along every block edge, zebra crossings at the signalled "
           "junctions; inside the blocks, dirt yards and grass (they drive worse than asphalt)." % (PAVE, KERB),
           "- Roundabouts (island radius about %g m, traffic circles clockwise at %g m): %s."
           % (ROUND_HALF - 5, RING_LANE, ", ".join(_fmt((X[i], Z[j])) for i, j in sorted(ROUNDABOUTS))),
           "- Junctions with traffic lights (%d): %s." % (len(signalled), ", ".join(_fmt((X[i], Z[j])) for i, j in signalled)),
           "- Edges: a wall %g m beyond the outer roads' kerbs; the airport road leaves through it northward at "
           "x = %g from z = %g and ends at barriers at z = %g. A rickshaw that falls off or lies on its side is put back "
           "on the nearest road (`RoadRecovery`)." % (WALL_OUT, X[8], Z[12], AIRPORT_END),
           "- Navigation areas: %d road, %d pavement, %d dirt, %d grass; routes cost %s per metre there, so the "
           "ribbon keeps to roads; walkers keep to pavements."
           % (AREA_ROAD, AREA_PAVEMENT, AREA_DIRT, AREA_GRASS, "/".join("%g" % c for c in AREA_COSTS)),
           "- The first level's start: %s, heading north on x = 0." % _fmt(START), "",
           "## Landmarks", "",
           "Each is an object `Landmarks/NAME` in the City with two children: `Kerb` (on the kerb in front of it, "
           "facing the road) and `Stop` (in the kerb-side lane, facing the way traffic there goes: where a "
           "rickshaw pulls up for it). \"Stop yaw\" is degrees about Y from +Z (90 = heading east).", "",
           "| Landmark | Road | Stop (x, y, z) | Stop yaw | Kerb | Drive-in | What one sees |",
           "|---|---|---|---|---|---|---|"]
    for name, lm in LANDMARKS.items():
        out.append("| %s | %s | %s | %g | %s | %s | %s |" % (name, lm["road"], _fmt(lm["stop"]), lm["stop_yaw"],
                                                          _fmt(lm["kerb"]), "yes" if lm["drive"] else "no", lm["what"]))
    out += ["", "## Fuel stations", "",
            "Three forecourts `FuelStations/NAME` in the City, each with its `RefuelPoint`. The gameplay scene puts a pump object of the same "
            "name at each refuel point (the `PumpTrigger`, `PumpBoy` and focus shot under it), turned by the yaw; "
            "the refuel cutscene moves onto the pump the rickshaw drove into.", "",
            "| Pump | Refuel point (x, y, z) | Yaw | Attendant | On |", "|---|---|---|---|---|"]
    for p in PUMPS:
        axis, k = p["road"]
        road = ("x = %g" % X[k]) if axis == "NS" else ("z = %g" % Z[k])
        out.append("| %s | %s | %g | %s | %s |" % (p["name"], _fmt(p["refuel"]), p["yaw"], _fmt(p["attendant"]), road))
    out += ["", "## Traffic, people, street", "",
            "- `Traffic` (TrafficStarter): cars on every main road's lanes, spawned around the rickshaw; lights "
            "cycle per junction. Side streets have parked cars in yards and car parks.",
            "- `Pedestrians`: walkers going round the pavements of the middle blocks on the navigation mesh "
            "(NavMeshAgent with the pavement area only), and people standing at the bus stand, market, station, "
            "temple and hospital.",
            "- `Street`: street lights along the pavements and trees.",
            "- The navigation mesh is baked into `assets/scenes/City.navmesh`; after changing the City run "
            "`rickshaw bake-navmesh City` and commit both (a run never rewrites the shipped cache).", ""]
    return "\n".join(out)


def generate(root=None):
    make_city().write(root, "assets/scenes/City.json")
    write_text(root, "docs/CITY.md", city_doc())


if __name__ == "__main__":
    generate()
