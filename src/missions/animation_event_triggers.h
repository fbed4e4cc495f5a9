#pragma once
// Maps animation event names to hook lists.

#include <string>
#include <vector>

#include "missions/animation_events.h"
#include "platform/core/component.h"

class AnimationEventTriggers : public engine::Behaviour {
 public:
  RK_COMPONENT(AnimationEventTriggers, engine::Behaviour)

  std::vector<AnimationEvents> AnimationCallBacks;

  // Runs the first entry named `str` (exact, case-sensitive); unknown names do nothing.
  void EventTrigger(std::string str);
};
