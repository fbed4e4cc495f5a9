/*
 * Waits in a coroutine, then runs the hooks; the delay is passed by value, so changing EnableDelay
 * mid-wait affects only later enablings.
 */
#include "missions/event_triggers_delay.h"

#include "platform/core/type_builder.h"

RK_REGISTER(EventTriggersDelay)

void EventTriggersDelay::Describe(engine::TypeBuilder<EventTriggersDelay>& b) {
  b.Field("EnableDelay", &EventTriggersDelay::EnableDelay).Field("OnEnableEvent", &EventTriggersDelay::OnEnableEvent);
}

engine::Sequence EventTriggersDelay::Delayed(float delay) {
  engine::WaitSeconds wait{delay};
  co_await wait;
  OnEnableEvent.Run();
}
