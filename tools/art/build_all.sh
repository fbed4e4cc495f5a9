#!/bin/sh
# Rebuilds every model, texture and icon under assets/ (an artist's machine
# only: needs Debian's blender and python3-numpy), then checks the models.
# Usage: tools/art/build_all.sh [--preview]   (previews go to build/art/)
# Blender runs on one thread: its threaded normals differ in the last bit
# from run to run, and the models must come out byte for byte the same.
set -e
cd "$(dirname "$0")/../.."
OUT=assets/models
mkdir -p "$OUT" build/art
run() {
    blender -t 1 --background --factory-startup --python "tools/art/$1" -- "$OUT" $2 \
        > "build/art/${1%.py}.log" 2>&1 || { echo "tools/art/$1 failed, see build/art/${1%.py}.log"; exit 1; }
    echo "made by $1"
}
for s in tools/art/make_*.py; do
    name=$(basename "$s")
    [ "$name" = make_icons.py ] && continue
    run "$name" "$1" &
done
wait
/usr/bin/python3 tools/art/make_icons.py
/usr/bin/python3 tools/art/check_models.py
