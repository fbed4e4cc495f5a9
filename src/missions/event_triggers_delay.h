#pragma once
// Runs OnEnableEvent EnableDelay seconds of game time after each enabling;
// deactivating the object first cancels that run.

#include "platform/core/component.h"
#include "platform/core/hook_list.h"
#include "platform/core/sequence.h"

class EventTriggersDelay : public engine::Behaviour {
 public:
  RK_COMPONENT(EventTriggersDelay, engine::Behaviour)

  float EnableDelay = 0;  // seconds
  engine::HookList OnEnableEvent;

 private:
  void OnEnable() override { StartSequence(Delayed(EnableDelay)); }
  engine::Sequence Delayed(float delay);
};
