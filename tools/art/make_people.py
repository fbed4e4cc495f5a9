"""People: blender --background --python tools/art/make_people.py -- OUT_DIR [ID ...] [--preview]

The two drivers, the passengers, the pump attendant and the pedestrians,
all on the one skeleton with the shared clips (docs/ART.md)."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import artlib as A  # noqa: E402
import humanoid as Hu  # noqa: E402
import palette as P  # noqa: E402
import raster as R  # noqa: E402

TEX = A.TEXTURES

# The shop's outfits (colour, pattern), in the order of its skins 0..3.
FEMALE_SKINS = [("#f59628", "plain"), ("#14788c", "border"), ("#dc4678", "dots"),
                ("#3c3ca0", "checks")]
MALE_SKINS = [("#bea064", "plain"), ("#5aa0dc", "stripes"), ("#28783c", "checks"),
              ("#821e28", "dots")]


def accent_of(colour):
    c = R.hex_rgb(colour)
    m = R.mix(c, (1, 1, 1), 0.55)
    return "#%02x%02x%02x" % tuple(int(round(v * 255)) for v in m)


def skin_textures():
    os.makedirs(TEX, exist_ok=True)
    for who, skins in (("female", FEMALE_SKINS), ("male", MALE_SKINS)):
        for i, (colour, kind) in enumerate(skins):
            Hu.pattern_texture(os.path.join(TEX, "driver_%s_%d.png" % (who, i)), colour, accent_of(colour), kind)


def scratch_pattern(name, base, accent, kind):
    path = A.scratch(name + ".png")
    Hu.pattern_texture(path, base, accent, kind)
    return path


SK = P.SKIN


def people():
    return [
        dict(id="driver_female",
             build=dict(height=1.60, female=True, bust=0.02, hips=1.05),
             look=dict(skin=SK[2], hair="braid", top="#ffffff", top_texture=os.path.join(TEX, "driver_female_0.png"),
                       lower="#efe6d4", loose=1.2, waist=0, sleeve=0.7, shoes="sandal", shoe_colour=P.SANDAL,
                       accent=P.GOLD, wrist=["both"],
                       garments=[("tunic", "Outfit", 0.5, 1.15), ("drape", "Lower")],
                       face=dict(lashes=True, bindi="#c62f2f", lips="#9c3f3f", blush="#e07a6a"))),
        dict(id="driver_male",
             build=dict(height=1.72, shoulders=1.04),
             look=dict(skin=SK[3], hair="short", top="#ffffff", top_texture=os.path.join(TEX, "driver_male_0.png"),
                       lower="#8f7a55", sleeve=0.45, shoes="sandal", shoe_colour=P.SHOE_BROWN,
                       face=dict(moustache=True, brow_w=2.0))),
        dict(id="passenger_elderly_man",
             build=dict(height=1.66, stoop=14, girth=0.95),
             look=dict(skin=SK[2], hair="bald", hair_colour=P.HAIR_WHITE, top="#f2efe6", lower="#ebe7dc", waist=0,
                       loose=1.25, sleeve=1.0, shoes="sandal", shoe_colour=P.SANDAL, accent=P.WOOD,
                       garments=[("tunic", "Outfit", 0.5, 1.1)], props=["stick"],
                       face=dict(glasses=True, wrinkles=True, moustache=True, brow=P.HAIR_WHITE, smile=True))),
        dict(id="passenger_grandmother",
             build=dict(height=1.50, female=True, girth=1.15, belly=0.02, stoop=9, bust=0.015),
             look=dict(skin=SK[3], hair="bun", hair_colour=P.HAIR_GREY, top="#8a2b3a", sleeve=0.35,
                       lower="#ffffff", lower_texture=scratch_pattern("sari_cream", "#f1e6cc", "#8a2b3a", "border"),
                       leg_hem=1.0, shoes="sandal", shoe_colour=P.SANDAL, accent=P.GOLD, wrist=["both"],
                       garments=[("skirt", "Lower", 1.0, 1.25), ("drape", "Lower")],
                       face=dict(glasses=True, wrinkles=True, bindi="#8a2b3a", brow=P.HAIR_GREY))),
        dict(id="passenger_schoolgirl",
             build=dict(height=1.36, female=True, head=1.08, legs=0.5),
             look=dict(skin=SK[2], hair="two_braids", top="#f4f4f0", sleeve=0.3, lower="#2c3a6b", waist=0.35,
                       leg_hem=0.0, socks="#f4f4f0", shoes="shoe", shoe_colour=P.SHOE_DARK, accent=P.SIGN_RED,
                       garments=[("skirt", "Lower", 0.42, 1.25)], props=["backpack"],
                       face=dict(lashes=True, blush="#e58a7a", eye_du=0.18))),
        dict(id="passenger_student",
             build=dict(height=1.76, girth=0.9, shoulders=1.0),
             look=dict(skin=SK[3], hair="messy", top="#e2742a", sleeve=0.3, lower="#3b5b8c", shoes="shoe",
                       shoe_colour="#ececec", accent="#2f7f86", props=["backpack"],
                       face=dict(stubble=True))),
        dict(id="passenger_office_worker",
             build=dict(height=1.70, girth=1.1, belly=0.035),
             look=dict(skin=SK[2], hair="short", top="#a9c8e8", sleeve=1.0, lower="#5c6166", shoes="shoe",
                       shoe_colour=P.SHOE_DARK, accent="#5a3a22", accent2="#9a2433", props=["tie", "briefcase"],
                       face=dict(glasses=True, moustache=True, smile=False, mouth_w=7))),
        dict(id="passenger_vendor",
             build=dict(height=1.65, girth=1.1, belly=0.05, shoulders=1.05),
             look=dict(skin=SK[4], hair="short", top="#f2f0ea", sleeve=0.0, neckline="open", waist=0.35,
                       lower="#ffffff", lower_texture=scratch_pattern("lungi", "#2f7a4a", "#e8e2d0", "tartan"),
                       leg_hem=0.0, shoes="sandal", shoe_colour=P.SANDAL, accent="#c8372d",
                       garments=[("skirt", "Lower", 0.95, 1.05)], props=["towel"],
                       face=dict(moustache=True, brow_w=2.2, stubble=True))),
        dict(id="passenger_doctor",
             build=dict(height=1.62, female=True, bust=0.015),
             look=dict(skin=SK[1], hair="ponytail", top="#f4f4f2", sleeve=1.0, waist=0, lower="#2f7f86",
                       shoes="shoe", shoe_colour=P.SHOE_DARK, accent=P.SILVER,
                       garments=[("tunic", "Outfit", 0.5, 1.1)], props=["stethoscope"],
                       face=dict(lashes=True, lips="#a04a4a", glasses=True, glasses_colour="#6a4a8a"))),
        dict(id="passenger_bride",
             build=dict(height=1.58, female=True, bust=0.02),
             look=dict(skin=SK[2], hair="veil", top="#b3202f", sleeve=0.55,
                       lower="#ffffff", lower_texture=scratch_pattern("lehenga", "#b3202f", P.GOLD, "border"),
                       shoes="sandal", shoe_colour=P.GOLD, accent=P.GOLD, accent2="#d9482b", wrist=["both"],
                       garments=[("skirt", "Lower", 1.0, 1.5)], props=["necklace", "bindi_tikka"],
                       face=dict(lashes=True, lipstick="#c0202a", bindi="#c0202a", blush="#e0706a"))),
        dict(id="passenger_tourist",
             build=dict(height=1.85, shoulders=1.05, girth=1.0),
             look=dict(skin=SK[0], hair="hat", hair_colour=P.HAIR_BLOND, top="#ffffff",
                       top_texture=scratch_pattern("floral", "#2f8fb0", "#f3e6c8", "floral"), sleeve=0.3,
                       lower="#c2aa7a", leg_hem=0.42, shoes="shoe", shoe_colour=P.SHOE_BROWN, accent="#c9b48a",
                       props=["camera", "backpack"],
                       face=dict(freckles=True, iris="#3f6f9f", stubble=True, brow=P.HAIR_BLOND))),
        dict(id="passenger_pregnant_woman",
             build=dict(height=1.60, female=True, bump=0.11, bust=0.025, girth=1.05),
             look=dict(skin=SK[3], hair="long", top="#f0c53a", sleeve=0.5, waist=0, lower="#3b8f4a",
                       shoes="sandal", shoe_colour=P.SANDAL, accent=P.GOLD, wrist=["both"],
                       garments=[("tunic", "Outfit", 0.45, 1.2), ("drape", "Lower")],
                       face=dict(lashes=True, bindi="#c62f2f", lips="#9c3f3f", blush="#e07a6a"))),
        dict(id="passenger_child",
             build=dict(height=1.12, child=True, legs=0.45, girth=1.05),
             look=dict(skin=SK[3], hair="messy", top="#ffffff",
                       top_texture=scratch_pattern("stripes", "#d8402e", "#f4f0e6", "stripes"), sleeve=0.3,
                       lower="#3b5b8c", leg_hem=0.45, shoes="shoe", shoe_colour="#c8372d",
                       face=dict(blush="#e58a7a", eye_du=0.19))),
        dict(id="passenger_musician",
             build=dict(height=1.74, girth=1.0),
             look=dict(skin=SK[3], hair="turban", accent=P.SAFFRON, accent2="#5a3a22", top="#3b3f8f", waist=0,
                       sleeve=1.0, lower="#efeadd", loose=1.2, shoes="sandal", shoe_colour=P.SHOE_BROWN,
                       garments=[("tunic", "Outfit", 0.5, 1.1)], props=["guitar"],
                       face=dict(beard=True, moustache=True, brow_w=2.0))),
        dict(id="pump_attendant",
             build=dict(height=1.70, girth=0.95),
             look=dict(skin=SK[4], hair="cap", top="#2c6fa8", sleeve=1.0, lower="#26324d", shoes="shoe",
                       shoe_colour=P.SHOE_DARK, accent="#c8372d",
                       face=dict(moustache=True))),
        dict(id="pedestrian_man_a",
             build=dict(height=1.73),
             look=dict(skin=SK[3], hair="short", top="#ffffff",
                       top_texture=scratch_pattern("shirt_checks", "#3f6fa8", "#e6edf5", "checks"), sleeve=1.0,
                       lower="#3a3a40", shoes="shoe", shoe_colour=P.SHOE_BROWN, face=dict())),
        dict(id="pedestrian_man_b",
             build=dict(height=1.68, girth=1.05, belly=0.03, stoop=4),
             look=dict(skin=SK[4], hair="short", hair_colour=P.HAIR_GREY, top="#b3d9b4", waist=0, sleeve=1.0,
                       lower="#efeadd", loose=1.2, shoes="sandal", shoe_colour=P.SANDAL, accent="#9a7a4a",
                       garments=[("tunic", "Outfit", 0.5, 1.1)], props=["bag"],
                       face=dict(moustache=True, brow=P.HAIR_GREY, wrinkles=True))),
        dict(id="pedestrian_woman_a",
             build=dict(height=1.57, female=True, girth=1.05, bust=0.02),
             look=dict(skin=SK[2], hair="bun", top="#2f8a3a", sleeve=0.35, lower="#ffffff",
                       lower_texture=scratch_pattern("sari_saffron", "#f08a1c", "#2f8a3a", "border"),
                       shoes="sandal", shoe_colour=P.SANDAL, accent=P.GOLD, wrist=["both"],
                       garments=[("skirt", "Lower", 1.0, 1.25), ("drape", "Lower")],
                       face=dict(lashes=True, bindi="#c62f2f"))),
        dict(id="pedestrian_woman_b",
             build=dict(height=1.63, female=True, bust=0.015),
             look=dict(skin=SK[1], hair="long", top="#e06c8a", waist=0, sleeve=0.6, lower="#3b5b8c",
                       shoes="shoe", shoe_colour="#d8c8b0", accent="#c9a46a",
                       garments=[("tunic", "Outfit", 0.32, 1.1)], props=["bag"],
                       face=dict(lashes=True, lips="#b04a5a"))),
    ]


def main():
    args = A.script_args()
    preview = "--preview" in args
    only = [a for a in args if not a.startswith("--")]
    skin_textures()
    out = A.out_dir()
    for spec in people():
        if only and spec["id"] not in only:
            continue
        Hu.make(spec, os.path.join(out, spec["id"] + ".glb"),
                preview=os.path.join(A.BUILD_TMP, spec["id"] + ".png") if preview else None)


main()
