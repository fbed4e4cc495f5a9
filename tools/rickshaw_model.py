"""The rickshaw's look, shared by the shop's model and the level's vehicle:
each part is (name, mesh, material under assets/menus/materials, position,
scale, rotation). The wheels are left to the scene, which sizes them for
what it is (a model on a floor, or the vehicle kit's wheels)."""

BODY = [
    ("Body", "Box", "rickshaw_default", [0, 0.75, 0], [1.3, 0.8, 2.1], None),
    ("Roof", "Box", "rickshaw_roof", [0, 1.75, -0.15], [1.4, 0.12, 1.8], None),
    ("FrontPillar", "Box", "rickshaw_trim", [0, 1.45, 0.9], [1.2, 0.7, 0.08], None),
    ("RearLeftPillar", "Box", "rickshaw_trim", [-0.65, 1.45, -0.95], [0.08, 0.7, 0.08], None),
    ("RearRightPillar", "Box", "rickshaw_trim", [0.65, 1.45, -0.95], [0.08, 0.7, 0.08], None),
    ("Seat", "Box", "seat", [0, 1.2, -0.55], [1.1, 0.2, 0.6], None),
    ("Trim", "Box", "rickshaw_trim", [0, 0.4, 0], [1.32, 0.1, 2.12], None),
    ("Handlebar", "Cylinder", "rickshaw_trim", [0, 1.25, 0.95], [0.06, 0.5, 0.06], [0, 0, 90]),
    ("Headlight", "Sphere", "rickshaw_trim", [0, 1.0, 1.08], [0.22, 0.22, 0.1], None),
]


def material_asset(name):
    return {"asset": "menus/materials/%s.material.json" % name}
