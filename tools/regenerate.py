#!/usr/bin/env python3
"""Reruns every content generator in tools/ (each module with a `generate(root)`).

    python3 tools/regenerate.py            rewrite the committed content in place
    python3 tools/regenerate.py --check    write into a temporary folder and compare
                                           with the tree; exit 1 on any difference

The check is what CI runs: a hand edit of a generated file, or a generator
changed without rerunning it, fails it.
"""

import filecmp
import importlib
import os
import sys
import tempfile

TOOLS = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(TOOLS)
LIBRARIES = {"regenerate"}


def generators():
    """(name, generate) for every generator module, in name order."""
    sys.path.insert(0, TOOLS)
    found, problems = [], []
    for file in sorted(os.listdir(TOOLS)):
        name, ext = os.path.splitext(file)
        if ext != ".py" or name in LIBRARIES:
            continue
        module = importlib.import_module(name)
        if hasattr(module, "generate"):
            found.append((name, module.generate))
        else:
            with open(os.path.join(TOOLS, file)) as f:
                if "__main__" in f.read():
                    problems.append("%s runs as a script but has no generate(root), so the check "
                                    "cannot rerun it" % file)
    return found, problems


def written(root):
    for folder, _, files in os.walk(root):
        for f in files:
            yield os.path.relpath(os.path.join(folder, f), root)


def check():
    found, problems = generators()
    with tempfile.TemporaryDirectory(prefix="rickshaw-regenerate-") as tmp:
        for name, generate in found:
            generate(tmp)
        files = sorted(written(tmp))
        if not files:
            problems.append("the generators wrote nothing")
        for rel in files:
            committed = os.path.join(REPO, rel)
            if not os.path.exists(committed):
                problems.append("%s: generated but not in the tree" % rel)
            elif not filecmp.cmp(os.path.join(tmp, rel), committed, shallow=False):
                problems.append("%s: differs from what its generator writes" % rel)
    for p in problems:
        print("regenerate: " + p)
    if problems:
        print("regenerate: run `python3 tools/regenerate.py` and commit the result "
              "(edit the generator, never the generated file)")
        return 1
    print("regenerate: %d generators, %d files, all as committed" % (len(found), len(files)))
    return 0


def main(argv):
    if argv[1:] == ["--check"]:
        return check()
    if argv[1:]:
        print(__doc__.strip())
        return 2
    found, problems = generators()
    for name, generate in found:
        generate(None)
    for p in problems:
        print("regenerate: " + p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
