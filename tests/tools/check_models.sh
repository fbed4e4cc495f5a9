#!/usr/bin/env bash
# The model checker catches each kind of broken model (small hand-made ones),
# and the committed models pass it.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
/usr/bin/python3 "$here/check_models_cases.py"
/usr/bin/python3 "$here/../../tools/art/check_models.py" >/dev/null
