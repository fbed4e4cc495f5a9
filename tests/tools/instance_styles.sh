#!/usr/bin/env bash
# A game class that is reached as the one live object of its class does so
# through the helpers of src/core/instance.h (or Singleton<T>), never through
# a static reference of its own: that is how every slot empties when its
# object goes and how lookups during a load find objects later in the file.
set -euo pipefail
src=$(cd "$(dirname "$0")/../../src" && pwd)
cd "$src"
# A static Ref member, in class or defined out of line.
slot='(static +(inline +)?(engine::)?Ref<[^>]+> +[A-Za-z_0-9]+ *(;|=|\{))|(^(engine::)?Ref<[^>]+> +[A-Za-z_0-9]+::[A-Za-z_0-9]+ *;)'
found=$(grep -rnE "$slot" --include='*.h' --include='*.cpp' core ads story missions driving menus |
          grep -v '^core/instance.h:' | grep -v '^core/singleton.h:' || true)
if [ -n "$found" ]; then
  echo "$found"
  echo "instance_styles: use LazyInstance<T>, PlainInstance<T> or InstanceField<T> (src/core/instance.h)"
  exit 1
fi
echo "instance_styles: every global instance goes through src/core/instance.h"
