/*
 * Registers the component type and binds its four hook lists to the names under which the type
 * builder knows them.
 */
#include "missions/event_triggers.h"

#include "platform/core/type_builder.h"

RK_REGISTER(EventTriggers)

void EventTriggers::Describe(engine::TypeBuilder<EventTriggers>& b) {
  b.Field("OnAwakeEvent", &EventTriggers::OnAwakeEvent)
      .Field("OnEnableEvent", &EventTriggers::OnEnableEvent)
      .Field("OnStartEvent", &EventTriggers::OnStartEvent)
      .Field("OnDisableEvents", &EventTriggers::OnDisableEvents);
}
