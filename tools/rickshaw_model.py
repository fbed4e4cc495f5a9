"""How the scenes draw the game's models (assets/models/, made by tools/art/;
node and material names in docs/ART.md): the rickshaw as a body object and
three wheel objects that the vehicle kit turns, the drivers and other people
as a skinned model with an Animator.

The rickshaw's body is the whole model less its wheels; its material slot
"Paint" is where the shops put a paint. Wheel objects sit where the model's
wheel nodes are, read from the model file, so the wheels stay in their
arches when the art changes."""

import json
import os
import struct

REPO = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
RICKSHAW = "models/rickshaw.glb"
WHEELS = ["FrontWheel", "RearLeftWheel", "RearRightWheel"]
SEATS = ["DriverSeat", "PassengerSeat", "EntryLeft"]


def material_asset(name):
    return {"asset": "menus/materials/%s.material.json" % name}


def _nodes(relpath):
    with open(os.path.join(REPO, "assets", relpath), "rb") as f:
        data = f.read()
    size, kind = struct.unpack_from("<I4s", data, 12)
    assert kind == b"JSON", relpath
    return json.loads(data[20:20 + size])["nodes"]


def node_position(relpath, name):
    """A node's place in the model, in scene axes (glTF's +X, the model's left, is the scene's -X).
    The nodes the scenes place things at have no rotated parents, so translations add up."""
    nodes = _nodes(relpath)
    parent = {c: i for i, n in enumerate(nodes) for c in n.get("children", [])}
    index = next(i for i, n in enumerate(nodes) if n.get("name") == name)
    x = y = z = 0.0
    i = index
    while i is not None:
        n = nodes[i]
        if i != index:
            assert n.get("rotation", [0, 0, 0, 1]) == [0, 0, 0, 1], "%s: %s is turned" % (relpath, n["name"])
        t = n.get("translation", [0, 0, 0])
        x, y, z = x + t[0], y + t[1], z + t[2]
        i = parent.get(i)
    return [round(-x, 4), round(y, 4), round(z, 4)]


def body_renderer(paint="rickshaw_default"):
    """The rickshaw without its wheels, painted with a shop material."""
    return {"type": "MeshRenderer", "fields": {
        "model": {"asset": RICKSHAW}, "material": material_asset(paint), "materialSlot": "Paint",
        "hiddenNodes": list(WHEELS)}}


def wheel_renderer(name):
    return {"type": "MeshRenderer", "fields": {"model": {"asset": RICKSHAW}, "node": name}}


def wheel_positions():
    return {name: node_position(RICKSHAW, name) for name in WHEELS}


def person(model, controller, material=None, slot=None):
    """A skinned person: the model and the Animator that poses it."""
    fields = {"model": {"asset": "models/%s.glb" % model}}
    if material:
        fields["material"] = material
        fields["materialSlot"] = slot
    return [{"type": "MeshRenderer", "fields": fields},
            {"type": "Animator", "fields": {"controller": {"asset": "characters/%s.animator.json" % controller}}}]
