#!/usr/bin/env bash
# Every generated file in the tree is what its generator in tools/ writes today.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# Debian's own interpreter: the generators use nothing but its standard library.
py=/usr/bin/python3
[ -x "$py" ] || py=python3
exec "$py" "$here/../../tools/regenerate.py" --check
