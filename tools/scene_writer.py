"""The one way the generators in tools/ write content.

A scene is built object by object, each named by its path from a root
("HUD/Top/PauseButton"); references and hook calls name objects by path too
and become ids when the scene is written, so an object may be referred to
before it is added. Every generator writes through `output()`, under a root
folder that is the repository unless the regeneration check gives another
(tools/regenerate.py). Output is deterministic: the same script writes the
same bytes.
"""

import json
import os

REPO = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def output(root, relpath):
    """The path of `relpath` under `root`, its folder made."""
    path = os.path.join(root or REPO, relpath)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    return path


def write_text(root, relpath, text):
    with open(output(root, relpath), "w", newline="\n") as f:
        f.write(text)


def write_bytes(root, relpath, data):
    with open(output(root, relpath), "wb") as f:
        f.write(data)


def write_json(root, relpath, doc):
    write_text(root, relpath, json.dumps(doc, indent=2) + "\n")


def comp(type_, **fields):
    c = {"type": type_}
    if fields:
        c["fields"] = fields
    return c


def material(color):
    return {"new": "Material", "fields": {"color": list(color)}}


class At:
    """An object named by its path; turned into its id when the scene is written."""

    def __init__(self, path):
        self.path = path


class Scene:
    def __init__(self, name, comment=None):
        self.name = name
        self.comment = comment
        self.objects = []
        self.ids = {}
        self.repeated = set()  # paths several objects share: fine unless something refers to one

    def add(self, path, components=(), active=True, tag=None, layer=None, position=None, rotation=None,
            scale=None):
        """Adds the object at `path`; its parent is the path's folder. Returns the path."""
        oid = len(self.objects) + 1
        o = {"id": oid, "name": path.rsplit("/", 1)[-1]}
        if "/" in path:
            parent = path.rsplit("/", 1)[0]
            if parent not in self.ids:
                raise KeyError("%s: %s added before its parent" % (self.name, path))
            o["parent"] = self.ids[parent]
        if not active:
            o["active"] = False
        if tag:
            o["tag"] = tag
        if layer:
            o["layer"] = layer
        for key, value in (("position", position), ("rotation", rotation), ("scale", scale)):
            if value:
                o[key] = value
        if components:
            o["components"] = list(components)
        self.objects.append(o)
        if path in self.ids:
            self.repeated.add(path)
        self.ids[path] = oid
        return path

    def obj(self, name, parent=None, **keys):
        """Adds `name` under the object at path `parent` (a root object without one). Returns its path."""
        return self.add(name if parent is None else parent + "/" + name, **keys)

    @staticmethod
    def ref(path):
        return {"ref": At(path)}

    @staticmethod
    def call(path, method, arg=None, component=None):
        c = {"target": At(path)}
        if component:
            c["component"] = component
        c["method"] = method
        if arg is not None:
            c["arg"] = arg
        return c

    def _object(self, path):
        return self.objects[self.ids[path] - 1]

    def comp(self, path, type_, **fields):
        self._object(path).setdefault("components", []).append(comp(type_, **fields))

    def set_fields(self, path, type_, **fields):
        for c in self._object(path).get("components", []):
            if c["type"] == type_:
                c.setdefault("fields", {}).update(fields)
                return
        raise KeyError("%s: %s#%s" % (self.name, path, type_))

    def _resolve(self, v):
        if isinstance(v, At):
            if v.path not in self.ids:
                raise KeyError("%s: no object %s" % (self.name, v.path))
            if v.path in self.repeated:
                raise KeyError("%s: several objects are %s" % (self.name, v.path))
            return self.ids[v.path]
        if isinstance(v, dict):
            return {k: self._resolve(x) for k, x in v.items()}
        if isinstance(v, (list, tuple)):
            return [self._resolve(x) for x in v]
        return v

    def text(self):
        """The scene file: one object a line, so a diff shows which objects changed."""
        lines = ["{", '  "scene": ' + json.dumps(self.name) + ","]
        if self.comment:
            lines.append('  "comment": ' + json.dumps(self.comment) + ",")
        lines.append('  "objects": [')
        lines.append(",\n".join("    " + json.dumps(self._resolve(o)) for o in self.objects))
        lines += ["  ]", "}"]
        return "\n".join(lines) + "\n"

    def write(self, root, relpath):
        write_text(root, relpath, self.text())
