/*
 * Runs one list of hooks on enabling and another on disabling, with a timed switch-off in between.
 * Eventsenabler can also be called as an operation, which runs the start hooks again.
 */
#include "story/timeline_event_sender.h"

#include "platform/core/game_object.h"
#include "platform/core/type_builder.h"

RK_REGISTER(TimelineEventSender)

void TimelineEventSender::Describe(engine::TypeBuilder<TimelineEventSender>& b) {
  b.Field("Onstart", &TimelineEventSender::Onstart).Field("Ondisable", &TimelineEventSender::Ondisable);
  b.Op("Eventsenabler", &TimelineEventSender::Eventsenabler);
}

void TimelineEventSender::Eventsenabler() {
  Onstart.Run();
  // A start hook may already have switched this object off.
  if (gameObject().activeInHierarchy()) StartSequence(SwitchOffLater());
}

engine::Sequence TimelineEventSender::SwitchOffLater() {
  engine::WaitSeconds wait{4};
  co_await wait;
  gameObject().SetActive(false);
}
