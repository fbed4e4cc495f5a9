#pragma once
// What a cutscene's "Event" track is bound to: switched on by the track, it
// runs its start hooks and switches itself off again after 4 seconds.

#include "platform/core/component.h"
#include "platform/core/hook_list.h"
#include "platform/core/sequence.h"

class TimelineEventSender : public engine::Behaviour {
 public:
  RK_COMPONENT(TimelineEventSender, engine::Behaviour)

  engine::HookList Onstart;
  engine::HookList Ondisable;

  void Eventsenabler();

 private:
  void OnEnable() override { Eventsenabler(); }
  void OnDisable() override { Ondisable.Run(); }
  engine::Sequence SwitchOffLater();
};
