#!/usr/bin/env bash
# Every text a player can see has its Hindi line: a new scene text, story line
# or settings row without one would show in English in a Hindi game.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
py=/usr/bin/python3
[ -x "$py" ] || py=python3
exec "$py" "$here/../../tools/i18n/strings.py" --lang hi --check >/dev/null
