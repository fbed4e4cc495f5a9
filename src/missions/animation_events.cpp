/*
 * Registers an event's name and its hooks so that both can be set as data.
 */
#include "missions/animation_events.h"

#include "platform/core/type_builder.h"

void AnimationEvents::Describe(engine::TypeBuilder<AnimationEvents>& b) {
  b.Field("EventCallBack", &AnimationEvents::EventCallBack).Field("OnEventCallBack", &AnimationEvents::OnEventCallBack);
}
