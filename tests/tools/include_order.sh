#!/usr/bin/env bash
# The game folders depend one way: a folder includes only folders before it
# in the order below, and platform/ includes none of them. The few upward
# includes the game's design asks for are listed here, each with its reason
# (the README's architecture section says the same); any other fails.
set -euo pipefail
src=$(cd "$(dirname "$0")/../../src" && pwd)

order=(core ads story missions driving menus)

# "including file -> included header": upward by design.
allowed=(
  # The hub holds the on-foot player's input handler and switches it; the
  # handler ticks through the hub's frame list.
  "core/game_manager.cpp -> story/controller_input_manager.h"
  # The hub forwards screen names to analytics.
  "core/game_manager.cpp -> ads/do_analytics.h"
  # The environment loader starts the stored level once the city is in.
  "core/environment_scene_load_manager.cpp -> missions/activity_manager.h"
  # The HUD and the activity call each other: the level shows its timer,
  # hints and action button on the HUD and ends through its panels; the HUD's
  # buttons complete, restart and fail the level.
  "missions/activity.cpp -> driving/ui_manager.h"
  "missions/timer.cpp -> driving/ui_manager.h"
  "missions/button_events_assign.cpp -> driving/ui_manager.h"
  # A ride hands the phone its next offer.
  "missions/ride_task.cpp -> driving/mobile_controller.h"
)

rank() {
  local i
  for i in "${!order[@]}"; do
    if [ "${order[$i]}" = "$1" ]; then
      echo "$i"
      return
    fi
  done
  echo -1
}

fail=0
game_dirs=$(IFS='|'; echo "${order[*]}")
cd "$src"
while IFS=: read -r file _ line; do
  header=$(sed -E 's/.*#include "([^"]+)".*/\1/' <<<"$line")
  from=${file%%/*}
  to=${header%%/*}
  if [ "$from" = platform ]; then
    echo "include_order: $file includes $header: platform/ knows nothing of the game"
    fail=1
    continue
  fi
  if [ "$(rank "$to")" -le "$(rank "$from")" ]; then continue; fi
  edge="$file -> $header"
  ok=0
  for a in "${allowed[@]}"; do
    if [ "$a" = "$edge" ]; then ok=1; fi
  done
  if [ $ok -eq 0 ]; then
    echo "include_order: $edge goes up the folder order (${order[*]})"
    fail=1
  fi
done < <(grep -rnE "^#include \"($game_dirs)/" --include='*.h' --include='*.cpp' .  | sed 's|^\./||')

# An allowance nothing uses any more is dropped, so it cannot hide a new one.
for a in "${allowed[@]}"; do
  file=${a%% -> *}
  header=${a##* -> }
  if ! grep -q "^#include \"$header\"" "$file" 2>/dev/null; then
    echo "include_order: allowed \"$a\" is no longer used: remove it from $0"
    fail=1
  fi
done

if [ $fail -eq 0 ]; then echo "include_order: every include goes down ${order[*]}"; fi
exit $fail
