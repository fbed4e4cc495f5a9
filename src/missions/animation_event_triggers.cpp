/*
 * Scans the entries in list order for an event name and runs the matching hooks, so the order
 * decides which of two equal names is used.
 */
#include "missions/animation_event_triggers.h"

#include "platform/core/type_builder.h"

RK_REGISTER(AnimationEventTriggers)

void AnimationEventTriggers::Describe(engine::TypeBuilder<AnimationEventTriggers>& b) {
  b.Field("AnimationCallBacks", &AnimationEventTriggers::AnimationCallBacks);
  b.Op("EventTrigger", &AnimationEventTriggers::EventTrigger);
}

void AnimationEventTriggers::EventTrigger(std::string str) {
  for (AnimationEvents& e : AnimationCallBacks) {
    if (e.EventCallBack != str) continue;
    e.OnEventCallBack.Run();
    return;
  }
}
