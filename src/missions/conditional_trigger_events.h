#pragma once
// A hook list that trigger volumes and action buttons run on top of their
// own, swapped in and out by level hooks.

#include "platform/core/component.h"
#include "platform/core/hook_list.h"

class ConditionalTriggerEvents : public engine::Behaviour {
 public:
  RK_COMPONENT(ConditionalTriggerEvents, engine::Behaviour)

  engine::HookList OnTriggerEvent;

  void OnEvent() { OnTriggerEvent.Run(); }
};
