#!/usr/bin/env python3
"""Lists the texts a player can see and which of them a string table lacks.

    python3 tools/i18n/strings.py                 texts with no Hindi line yet, ready to paste
    python3 tools/i18n/strings.py --lang hi --all every text, with its line when there is one
    python3 tools/i18n/strings.py --unused        lines whose English text the game no longer shows
    python3 tools/i18n/strings.py --check         exit 1 when a text has no line (what CI runs)

A table (assets/strings/CODE.json) maps each English text, exactly as the
game shows it, to the text in that language; a text without a line is shown
in English. After adding texts to a scene, a story line or the settings
panel, run this and add the lines it prints.

Where texts come from: every Text component and the hint and label texts
that hooks set in assets/scenes/*.json; the rides' cards (RideData) and the
people's names and lines (HumanoidBehavior, DialogueTrigger); the settings
panel's rows (app/desktop/settings_panel.cpp, read from its source); and the
few texts the game's code writes itself (CODE_TEXTS below).
"""

import argparse
import glob
import json
import os
import re
import sys

REPO = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

# Texts the game's code puts on screen (not in any scene).
CODE_TEXTS = [
    "Owned",
    "Follow pop up instructions on Buttons",
    "You ran out of Fuel",
    "You have cross crash limit rikshaw damaged",
    "Time Is Up",
    "You Cancelled all Rides there are no further Rides",
]

HOOK_TEXT_METHODS = {"Hinttext", "set_text"}
# The developer's ads test panel and its button stay as they are.
UNTRANSLATED = ("AdsTest",)
CARD_FIELDS = ("Detailstring", "Namestring", "timepenalitystring", "CrashpenaltyString")


def shown(text):
    """Whether a text is one to translate: it has a letter and is not only a number, a unit or an arrow ("v")."""
    return isinstance(text, str) and re.search(r"[A-Za-z]", text) and text not in ("km/h", "mph", "X", "v")


def walk(value, found):
    """Every hook call's text argument and every dialogue line, anywhere in a component's fields."""
    if isinstance(value, dict):
        if value.get("method") in HOOK_TEXT_METHODS and shown(value.get("arg")):
            found.add(value["arg"])
        if shown(value.get("sentences")):
            found.add(value["sentences"])
        for v in value.values():
            walk(v, found)
    elif isinstance(value, list):
        for v in value:
            walk(v, found)


def scene_texts():
    found = set()
    for path in sorted(glob.glob(os.path.join(REPO, "assets", "scenes", "*.json"))):
        with open(path) as f:
            doc = json.load(f)
        objects = {o["id"]: o for o in doc.get("objects", [])}

        def untranslated(o):
            while True:
                if o["name"].startswith(UNTRANSLATED):
                    return True
                if "parent" not in o:
                    return False
                o = objects[o["parent"]]

        for obj in doc.get("objects", []):
            if untranslated(obj):
                continue
            for c in obj.get("components", []):
                fields = c.get("fields", {})
                if c.get("type") == "Text" and shown(fields.get("text")):
                    found.add(fields["text"])
                if c.get("type") == "RideData":
                    found.update(fields[k] for k in CARD_FIELDS if shown(fields.get(k)))
                if c.get("type") == "HumanoidBehavior" and shown(fields.get("CharacterName")):
                    found.add(fields["CharacterName"])
                walk(fields, found)
    return found


def panel_texts():
    """The settings panel's labels and values: the string literals of its source that read as words."""
    path = os.path.join(REPO, "app", "desktop", "settings_panel.cpp")
    with open(path) as f:
        source = f.read()
    found = set()
    for literal in re.findall(r'"((?:[^"\\]|\\.)*)"', source):
        # Words starting with a capital, no code-like characters: what the panel shows.
        if re.fullmatch(r"[A-Z][A-Za-z ,.:'-]*[A-Za-z.]", literal) and " " in literal or literal in (
                "Display", "Window", "Shadows", "On", "Off", "Standard", "Language", "Controls", "Close", "Back",
                "Settings", "Horn", "Jump", "Run", "Pause", "Handbrake", "Accelerate", "none"):
            found.add(literal)
    return found


def all_texts():
    return sorted(scene_texts() | panel_texts() | set(CODE_TEXTS))


def load_table(lang):
    path = os.path.join(REPO, "assets", "strings", lang + ".json")
    if not os.path.exists(path):
        return path, {}
    with open(path) as f:
        return path, json.load(f).get("strings", {})


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--lang", default="hi")
    ap.add_argument("--all", action="store_true", help="every text, translated or not")
    ap.add_argument("--unused", action="store_true", help="lines for texts the game no longer shows")
    ap.add_argument("--check", action="store_true", help="exit 1 when a text has no line")
    args = ap.parse_args()
    path, table = load_table(args.lang)
    texts = all_texts()
    if args.unused:
        for english in sorted(set(table) - set(texts)):
            print(json.dumps(english, ensure_ascii=False))
        return 0
    missing = [t for t in texts if t not in table]
    for t in texts if args.all else missing:
        print("    %s: %s," % (json.dumps(t, ensure_ascii=False), json.dumps(table.get(t, ""), ensure_ascii=False)))
    if not args.all:
        print("%d of %d texts have no line in %s" % (len(missing), len(texts), os.path.relpath(path, REPO)),
              file=sys.stderr)
    return 1 if args.check and missing else 0


if __name__ == "__main__":
    sys.exit(main())
