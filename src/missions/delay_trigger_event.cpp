/*
 * Runs a hook list after a delay, with a visible countdown if TimerText is set and a plain wait if
 * not. Each TriggerEvent call starts its own sequence, and nothing here cancels an earlier one.
 */
#include "missions/delay_trigger_event.h"

#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/type_builder.h"
#include "platform/text/format.h"
#include "platform/ui/text.h"

RK_REGISTER(DelayTriggerEvent)

void DelayTriggerEvent::Describe(engine::TypeBuilder<DelayTriggerEvent>& b) {
  b.Field("Events", &DelayTriggerEvent::Events)
      .Field("FocusPoint", &DelayTriggerEvent::FocusPoint)
      .Field("foucsAuto", &DelayTriggerEvent::foucsAuto)
      .Field("TimerText", &DelayTriggerEvent::TimerText);
  b.Op("TriggerEvent", &DelayTriggerEvent::TriggerEvent);
}

void DelayTriggerEvent::TriggerEvent(float time) {
  if (TimerText)
    StartSequence(CountDown(time));
  else
    StartSequence(Delayed(time));
}

engine::Sequence DelayTriggerEvent::Delayed(float time) {
  engine::WaitSeconds wait{time};
  co_await wait;
  Events.Run();
}

engine::Sequence DelayTriggerEvent::CountDown(float time) {
  float remaining = time;
  // A time of zero skips the loop, so the hooks run at once and the text is never shown.
  while (std::fabs(remaining) > 1e-6f) {
    TimerText->gameObject().SetActive(true);
    float dt = engine::Time::deltaTime();
    // Stopping at exactly 0 ends the loop instead of stepping past it. With 0.05 s left and 0.02 s
    // frames, it goes 0.03, 0.01, 0.
    remaining = remaining > dt ? remaining - dt : 0;
    TimerText->text = engine::text::Fixed(remaining, 0);
    engine::NextFrame next;
    co_await next;
  }
  TimerText->gameObject().SetActive(false);
  Events.Run();
}
