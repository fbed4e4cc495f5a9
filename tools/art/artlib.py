"""Blender helpers shared by the model scripts.

Geometry is written in the game's axes (glTF: x to the model's left, y up,
z forward) and turned into Blender's (x, -z, y) here, so the exporter's own
conversion gives the numbers back unchanged.
"""

import math
import os
import sys

import bpy
from mathutils import Matrix, Vector

HERE = os.path.dirname(os.path.abspath(__file__))
if HERE not in sys.path:
    sys.path.insert(0, HERE)

import raster  # noqa: E402

ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
TEXTURES = os.path.join(ROOT, "assets", "models", "textures")
BUILD_TMP = os.path.join(ROOT, "build", "art")  # scratch textures that end up embedded


def out_dir():
    """The folder after `--` on Blender's command line, default assets/models."""
    argv = sys.argv
    if "--" in argv and len(argv) > argv.index("--") + 1:
        return os.path.abspath(argv[argv.index("--") + 1])
    return os.path.join(ROOT, "assets", "models")


def script_args():
    argv = sys.argv
    return argv[argv.index("--") + 2:] if "--" in argv else []


def reset():
    bpy.ops.wm.read_factory_settings(use_empty=True)
    scene = bpy.context.scene
    scene.render.fps = 24
    scene.frame_start = 0
    scene.frame_end = 0


def to_blender(p):
    return Vector((p[0], -p[2], p[1]))


# ---------------------------------------------------------------- transforms (game axes)

def xf(t=(0, 0, 0), r=(0, 0, 0), s=(1, 1, 1)):
    """Translation, then rotation (degrees about x, y, z applied in that order), scale."""
    if isinstance(s, (int, float)):
        s = (s, s, s)
    rot = (Matrix.Rotation(math.radians(r[2]), 4, "Z") @ Matrix.Rotation(math.radians(r[1]), 4, "Y")
           @ Matrix.Rotation(math.radians(r[0]), 4, "X"))
    sc = Matrix.Diagonal((s[0], s[1], s[2], 1.0))
    return Matrix.Translation(Vector(t)) @ rot @ sc


IDENTITY = Matrix.Identity(4)


def about(center, r=(0, 0, 0), s=(1, 1, 1)):
    """Rotation (and scale) about a point."""
    c = Vector(center)
    return Matrix.Translation(c) @ xf((0, 0, 0), r, s) @ Matrix.Translation(-c)


# ---------------------------------------------------------------- materials

def material(name, colour, rough=0.85, emissive=None, alpha=None, texture=None, closest=False):
    """A metallic-roughness material; `colour` is sRGB hex. `texture` is a PNG path."""
    m = bpy.data.materials.get(name)
    if m is not None:
        return m
    m = bpy.data.materials.new(name)
    m.use_nodes = True
    nodes = m.node_tree.nodes
    bsdf = nodes["Principled BSDF"]
    lin = raster.linear_rgb(colour)
    bsdf.inputs["Base Color"].default_value = (lin[0], lin[1], lin[2], 1.0)
    bsdf.inputs["Metallic"].default_value = 0.0
    bsdf.inputs["Roughness"].default_value = rough
    m.diffuse_color = (lin[0], lin[1], lin[2], 1.0)
    if emissive is not None:
        e = raster.linear_rgb(emissive)
        bsdf.inputs["Emission"].default_value = (e[0], e[1], e[2], 1.0)
        bsdf.inputs["Emission Strength"].default_value = 1.0
    if alpha is not None:
        bsdf.inputs["Alpha"].default_value = alpha
        m.blend_method = "BLEND"
        m.diffuse_color = (lin[0], lin[1], lin[2], alpha)
    if texture is not None:
        img = bpy.data.images.load(texture, check_existing=True)
        tex = nodes.new("ShaderNodeTexImage")
        tex.image = img
        tex.interpolation = "Closest" if closest else "Linear"
        m.node_tree.links.new(tex.outputs["Color"], bsdf.inputs["Base Color"])
        bsdf.inputs["Base Color"].default_value = (1, 1, 1, 1)
    return m


# ---------------------------------------------------------------- mesh building

class MeshBuilder:
    """Collects polygons (game axes) with a material each, then makes one object.

    Flat pieces (`poly`, `box`, `cyl`, ...) get their own corners; `shared`
    adds a welded mesh (for smooth, skinned bodies) with weights per vertex.
    """

    def __init__(self):
        self.verts = []
        self.weights = []  # per vertex: {group: weight} or None
        self.faces = []    # (vertex indices, material index, uvs, smooth)
        self.mats = []

    def _mat_index(self, m):
        if m not in self.mats:
            self.mats.append(m)
        return self.mats.index(m)

    def poly(self, pts, mat, uvs=None, smooth=False, tile=0.5, weights=None, away=None):
        """A flat polygon, corners counter-clockwise seen from its front. With `away`
        (a point) the polygon is turned to face away from that point."""
        if away is not None:
            vs = [Vector(p) for p in pts]
            if newell(vs).dot(sum(vs, Vector()) / len(vs) - Vector(away)) < 0:
                pts = list(reversed(pts))
                if uvs is not None:
                    uvs = list(reversed(uvs))
        base = len(self.verts)
        self.verts.extend(Vector(p) for p in pts)
        self.weights.extend([weights] * len(pts))
        if uvs is None:
            uvs = box_uv([Vector(p) for p in pts], tile)
        self.faces.append((list(range(base, base + len(pts))), self._mat_index(mat), uvs, smooth))

    def shared(self, verts, faces, mats, uvs=None, smooth=True, weights=None):
        """A welded mesh: faces index `verts`; `mats` one per face; `uvs` per face corner."""
        base = len(self.verts)
        self.verts.extend(Vector(v) for v in verts)
        self.weights.extend(weights if weights is not None else [None] * len(verts))
        for i, f in enumerate(faces):
            uv = uvs[i] if uvs is not None else box_uv([Vector(verts[k]) for k in f], 0.5)
            self.faces.append(([base + k for k in f], self._mat_index(mats[i]), uv, smooth))

    # -- solids; `m` is a game-axes matrix applied to the unit shape --

    def box(self, center, size, mat, m=IDENTITY, tile=0.5, skip=(), weights=None, mats=None):
        """An axis box (before `m`). `skip` drops faces by name: +x -x +y -y +z -z.
        `mats` maps face names to other materials."""
        cx, cy, cz = center
        hx, hy, hz = size[0] / 2, size[1] / 2, size[2] / 2

        def p(sx, sy, sz):
            return tuple(m @ Vector((cx + sx * hx, cy + sy * hy, cz + sz * hz)))

        quads = {
            "+x": [p(1, -1, 1), p(1, -1, -1), p(1, 1, -1), p(1, 1, 1)],
            "-x": [p(-1, -1, -1), p(-1, -1, 1), p(-1, 1, 1), p(-1, 1, -1)],
            "+y": [p(-1, 1, 1), p(1, 1, 1), p(1, 1, -1), p(-1, 1, -1)],
            "-y": [p(-1, -1, -1), p(1, -1, -1), p(1, -1, 1), p(-1, -1, 1)],
            "+z": [p(-1, -1, 1), p(1, -1, 1), p(1, 1, 1), p(-1, 1, 1)],
            "-z": [p(1, -1, -1), p(-1, -1, -1), p(-1, 1, -1), p(1, 1, -1)],
        }
        for k in ("+x", "-x", "+y", "-y", "+z", "-z"):
            if k in skip:
                continue
            fm = mats.get(k, mat) if mats else mat
            self.poly(quads[k], fm, tile=tile, weights=weights)

    def prism(self, outline, y0, y1, mat, m=IDENTITY, top=True, bottom=True, tile=0.5, side_mat=None,
              weights=None):
        """An upright prism over an outline of (x, z) points, counter-clockwise in the (x, z) plane
        (x to the right, z up, as drawn on paper)."""
        ring0 = [tuple(m @ Vector((x, y0, z))) for x, z in outline]
        ring1 = [tuple(m @ Vector((x, y1, z))) for x, z in outline]
        n = len(outline)
        sm = side_mat or mat
        for i in range(n):
            j = (i + 1) % n
            self.poly([ring0[j], ring0[i], ring1[i], ring1[j]], sm, tile=tile, weights=weights)
        if top:
            self.poly(list(reversed(ring1)), mat, tile=tile, weights=weights)
        if bottom:
            self.poly(ring0, mat, tile=tile, weights=weights)

    def cyl(self, p0, p1, r, mat, n=8, r1=None, caps=True, smooth=False, m=IDENTITY, cap_mat=None,
            weights=None, phase=0.0):
        """A cylinder (or cone with r1) from p0 to p1."""
        r1 = r if r1 is None else r1
        a = m @ Vector(p0)
        b = m @ Vector(p1)
        axis = (b - a)
        length = axis.length
        axis.normalize()
        ref = Vector((0, 1, 0)) if abs(axis.y) < 0.9 else Vector((1, 0, 0))
        u = axis.cross(ref).normalized()
        v = axis.cross(u).normalized()
        ring0, ring1 = [], []
        for i in range(n):
            t = 2 * math.pi * (i + phase) / n
            d = u * math.cos(t) + v * math.sin(t)
            ring0.append(tuple(a + d * r))
            ring1.append(tuple(b + d * r1))
        for i in range(n):
            j = (i + 1) % n
            uvs = [(i / n * 2 * math.pi * r / 0.5, 0), (j / n * 2 * math.pi * r / 0.5, 0),
                   (j / n * 2 * math.pi * r / 0.5, length / 0.5), (i / n * 2 * math.pi * r / 0.5, length / 0.5)]
            self.poly([ring0[i], ring0[j], ring1[j], ring1[i]], mat, uvs=uvs, smooth=smooth, weights=weights)
        if caps:
            cm = cap_mat or mat
            if r1 > 0:
                self.poly(list(ring1), cm, weights=weights)
            if r > 0:
                self.poly(list(reversed(ring0)), cm, weights=weights)
        return ring0, ring1

    def loft(self, sections, mat, cap0=True, cap1=True, smooth=False, tile=0.5, mats=None, weights=None):
        """Joins sections (lists of points, the same count each) into a closed band, faces turned
        away from the sections' centre line. `mats[i]` picks the material of band i."""
        cents = [sum((Vector(p) for p in sec), Vector()) / len(sec) for sec in sections]
        n = len(sections[0])
        for k in range(len(sections) - 1):
            a, b = sections[k], sections[k + 1]
            c = (cents[k] + cents[k + 1]) / 2
            m = mats[k] if mats else mat
            for i in range(n):
                j = (i + 1) % n
                self.poly([a[i], a[j], b[j], b[i]], m, smooth=smooth, tile=tile, away=c, weights=weights)
        mid = sum(cents, Vector()) / len(cents)
        if cap0:
            self.poly(list(sections[0]), mat, tile=tile, away=mid, weights=weights)
        if cap1:
            self.poly(list(sections[-1]), mat, tile=tile, away=mid, weights=weights)

    def extrude(self, outline, axis, a0, a1, mat, side_mat=None, tile=0.5, weights=None):
        """An outline of 2D points extruded along a model axis from a0 to a1: axis 'x' takes
        (z, y) points, 'y' takes (x, z), 'z' takes (x, y). Either winding works."""
        if a1 < a0:
            a0, a1 = a1, a0

        def p3(q, a):
            if axis == "x":
                return (a, q[1], q[0])
            if axis == "y":
                return (q[0], a, q[1])
            return (q[0], q[1], a)
        r0 = [p3(q, a0) for q in outline]
        ax = Vector({"x": (1, 0, 0), "y": (0, 1, 0), "z": (0, 0, 1)}[axis])
        if newell([Vector(p) for p in r0]).dot(ax) < 0:
            outline = list(reversed(outline))
            r0 = [p3(q, a0) for q in outline]
        r1 = [p3(q, a1) for q in outline]
        sm = side_mat or mat
        n = len(outline)
        for i in range(n):
            j = (i + 1) % n
            self.poly([r0[i], r0[j], r1[j], r1[i]], sm, tile=tile, weights=weights)
        self.poly(list(reversed(r0)), mat, tile=tile, weights=weights)
        self.poly(r1, mat, tile=tile, weights=weights)

    def sphere(self, center, radii, mat, segs=10, rings=6, smooth=True, m=IDENTITY, weights=None):
        cx, cy, cz = center
        rx, ry, rz = radii if not isinstance(radii, (int, float)) else (radii, radii, radii)
        verts = [tuple(m @ Vector((cx, cy + ry, cz)))]
        for j in range(1, rings):
            phi = math.pi * j / rings
            for i in range(segs):
                th = 2 * math.pi * i / segs
                verts.append(tuple(m @ Vector((cx + rx * math.sin(phi) * math.cos(th), cy + ry * math.cos(phi),
                                               cz + rz * math.sin(phi) * math.sin(th)))))
        verts.append(tuple(m @ Vector((cx, cy - ry, cz))))
        bottom = len(verts) - 1

        def ring(j, i):
            return 1 + (j - 1) * segs + i % segs

        faces = []
        for i in range(segs):
            faces.append([0, ring(1, i + 1), ring(1, i)])
        for j in range(1, rings - 1):
            for i in range(segs):
                faces.append([ring(j, i), ring(j, i + 1), ring(j + 1, i + 1), ring(j + 1, i)])
        for i in range(segs):
            faces.append([ring(rings - 1, i), ring(rings - 1, i + 1), bottom])
        self.shared(verts, faces, [mat] * len(faces), smooth=smooth,
                    weights=[weights] * len(verts) if weights else None)

    def build(self, name, parent=None, frame=None, local=False):
        """Makes the object. The vertices are in model axes (or, with `local`, already in the
        node's own axes); `frame` (a game-axes matrix, by default the identity) is the node's
        transform in the model, and the mesh is stored relative to it."""
        frame = IDENTITY if frame is None else frame
        inv = IDENTITY if local else frame.inverted()
        me = bpy.data.meshes.new(name)
        me.from_pydata([tuple(to_blender(inv @ v)) for v in self.verts], [], [f[0] for f in self.faces])
        for m in self.mats:
            me.materials.append(m)
        uvl = me.uv_layers.new(name="UVMap")
        for pi, poly in enumerate(me.polygons):
            f = self.faces[pi]
            poly.material_index = f[1]
            poly.use_smooth = f[3]
            for k in range(poly.loop_total):
                uvl.data[poly.loop_start + k].uv = f[2][k]
        me.validate(clean_customdata=False)
        me.update()
        ob = bpy.data.objects.new(name, me)
        bpy.context.scene.collection.objects.link(ob)
        place_frame(ob, parent, frame)
        if any(w for w in self.weights):
            groups = {}
            for vi, w in enumerate(self.weights):
                if not w:
                    continue
                for g, val in w.items():
                    if val <= 0:
                        continue
                    if g not in groups:
                        groups[g] = ob.vertex_groups.new(name=g)
                    groups[g].add([vi], val, "REPLACE")
        return ob


def newell(pts):
    n = Vector((0, 0, 0))
    for i in range(len(pts)):
        a, b = pts[i], pts[(i + 1) % len(pts)]
        n += Vector(((a.y - b.y) * (a.z + b.z), (a.z - b.z) * (a.x + b.x), (a.x - b.x) * (a.y + b.y)))
    return n


def box_uv(pts, tile):
    """Planar projection along the face's dominant axis, in metres / tile."""
    if len(pts) < 3:
        return [(0, 0)] * len(pts)
    n = newell(pts)
    ax = max(range(3), key=lambda k: abs(n[k]))
    out = []
    for p in pts:
        if ax == 0:
            u, v = (-p.z if n.x > 0 else p.z), p.y
        elif ax == 1:
            u, v = p.x, (-p.z if n.y > 0 else p.z)
        else:
            u, v = (p.x if n.z > 0 else -p.x), p.y
        out.append((u / tile, v / tile))
    return out


def place(ob, parent=None, location=(0, 0, 0), rotation=(0, 0, 0)):
    """Puts an object at `location`, turned by `rotation` (degrees about x, y, z of the game axes)."""
    ob.parent = parent
    ob.location = to_blender(location)
    # Game x, y, z are Blender x, -y... as axes: x -> X, y -> Z, z -> -Y.
    rx, ry, rz = (math.radians(a) for a in rotation)
    mat = (Matrix.Rotation(-rz, 3, "Y") @ Matrix.Rotation(ry, 3, "Z") @ Matrix.Rotation(rx, 3, "X"))
    ob.rotation_mode = "QUATERNION"
    ob.rotation_quaternion = mat.to_quaternion()


GAME_TO_BLENDER = Matrix(((1, 0, 0, 0), (0, 0, -1, 0), (0, 1, 0, 0), (0, 0, 0, 1)))


def place_frame(ob, parent, frame):
    """Sets an object's transform in its parent from a game-axes matrix."""
    ob.parent = parent
    ob.matrix_parent_inverse = Matrix.Identity(4)
    ob.rotation_mode = "QUATERNION"
    ob.matrix_basis = GAME_TO_BLENDER @ frame @ GAME_TO_BLENDER.inverted()


def empty(name, parent=None, location=(0, 0, 0), rotation=(0, 0, 0)):
    ob = bpy.data.objects.new(name, None)
    ob.empty_display_size = 0.1
    bpy.context.scene.collection.objects.link(ob)
    place(ob, parent, location, rotation)
    return ob


# ---------------------------------------------------------------- export

def export(path, animations=False):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    bpy.context.scene.frame_set(0)
    bpy.ops.export_scene.gltf(
        filepath=path,
        export_format="GLB",
        use_selection=False,
        export_apply=True,
        export_yup=True,
        export_texcoords=True,
        export_normals=True,
        export_tangents=False,
        export_colors=False,
        export_materials="EXPORT",
        export_image_format="AUTO",
        export_cameras=False,
        export_lights=False,
        export_extras=False,
        export_skins=True,
        export_all_influences=False,
        export_morph=False,
        export_animations=animations,
        export_frame_range=False,
        export_frame_step=2,
        export_force_sampling=True,
        export_nla_strips=True,
        export_def_bones=False,
        export_optimize_animation_size=True,
        export_anim_single_armature=True,
    )
    print("wrote", path)


def scratch(name):
    os.makedirs(BUILD_TMP, exist_ok=True)
    return os.path.join(BUILD_TMP, name)


# ---------------------------------------------------------------- previews

def preview(path, size=(640, 480), yaw=35.0, pitch=18.0, margin=1.15, focus=None, target=None):
    """Renders the scene with the Workbench engine from a three-quarter front view."""
    scene = bpy.context.scene
    objs = [o for o in scene.objects if o.type == "MESH" and o.visible_get()]
    if not objs:
        return
    lo = Vector((1e9, 1e9, 1e9))
    hi = Vector((-1e9, -1e9, -1e9))
    dg = bpy.context.evaluated_depsgraph_get()
    for o in objs:
        ev = o.evaluated_get(dg)
        for v in ev.to_mesh().vertices:
            w = ev.matrix_world @ v.co
            lo = Vector(map(min, lo, w))
            hi = Vector(map(max, hi, w))
        ev.to_mesh_clear()
    center = (lo + hi) / 2 if target is None else to_blender(target)
    radius = (hi - lo).length / 2 * margin if focus is None else focus
    cam_data = bpy.data.cameras.new("PreviewCam")
    cam_data.lens = 50
    cam = bpy.data.objects.new("PreviewCam", cam_data)
    scene.collection.objects.link(cam)
    fov = 2 * math.atan(cam_data.sensor_width / 2 / cam_data.lens)
    dist = radius / math.sin(fov / 2) * 0.85
    # Camera in front (-Y in Blender is the model's front) and to the model's left.
    yr, pr = math.radians(yaw), math.radians(pitch)
    d = Vector((math.sin(yr) * math.cos(pr), -math.cos(yr) * math.cos(pr), math.sin(pr)))
    cam.location = center + d * dist
    look = (center - cam.location).to_track_quat("-Z", "Y")
    cam.rotation_mode = "QUATERNION"
    cam.rotation_quaternion = look
    cam_data.clip_end = dist * 4 + 100
    scene.camera = cam
    scene.render.engine = "BLENDER_WORKBENCH"
    shading = scene.display.shading
    shading.light = "STUDIO"
    shading.color_type = "TEXTURE"
    shading.show_shadows = True
    shading.show_cavity = False
    shading.show_object_outline = True
    if scene.world is None:
        scene.world = bpy.data.worlds.new("PreviewWorld")
    scene.world.color = (0.55, 0.62, 0.7)
    shading.background_type = "WORLD"
    scene.render.film_transparent = False
    scene.render.resolution_x, scene.render.resolution_y = size
    scene.render.filepath = path
    bpy.ops.render.render(write_still=True)
    bpy.data.objects.remove(cam)


# ---------------------------------------------------------------- text

def text(mb, string, origin, right, up, size, mat, align="CENTER"):
    """Flat letters (Blender's built-in font) on a sign: `origin` is the text's centre,
    `right` and `up` the reading directions; the letters face right x up."""
    cu = bpy.data.curves.new("Text", "FONT")
    cu.body = string
    cu.size = size
    cu.align_x = align
    cu.align_y = "CENTER"
    ob = bpy.data.objects.new("Text", cu)
    bpy.context.scene.collection.objects.link(ob)
    dg = bpy.context.evaluated_depsgraph_get()
    me = ob.evaluated_get(dg).to_mesh()
    o, r, u = Vector(origin), Vector(right).normalized(), Vector(up).normalized()
    for poly in me.polygons:
        pts = [tuple(o + r * me.vertices[i].co.x + u * me.vertices[i].co.y) for i in poly.vertices]
        mb.poly(pts, mat, uvs=[(0, 0)] * len(pts))
    ob.evaluated_get(dg).to_mesh_clear()
    bpy.data.objects.remove(ob)
    bpy.data.curves.remove(cu)


def wheel(mb, mats, radius, width, side, n=14, hub=0.5):
    """A wheel at the origin, axle along x; `side` +1 shows its rim on +x."""
    w = width / 2
    mb.cyl((-w, 0, 0), (w, 0, 0), radius, mats["tyre"], n=n, caps=False, smooth=True)
    rim_r = radius * hub
    for s in (1, -1):
        outer, inner = [], []
        for i in range(n):
            t = 2 * math.pi * i / n
            outer.append((s * w, radius * math.cos(t), radius * math.sin(t)))
            inner.append((s * (w + 0.005), rim_r * math.cos(t), rim_r * math.sin(t)))
        for i in range(n):
            j = (i + 1) % n
            mb.poly([outer[i], outer[j], inner[j], inner[i]], mats["tyre"], away=(0, 0, 0))
        mb.poly(inner, mats["rim"], away=(-s, 0, 0))
    for k in range(5):
        t = 2 * math.pi * k / 5
        mb.box((side * (w + 0.008), rim_r * 0.6 * math.cos(t), rim_r * 0.6 * math.sin(t)),
               (0.006, rim_r * 0.25, rim_r * 0.25), mats["dark"])
