/*
 * The four lifecycle overrides are independent: each runs its own list and nothing more, with no
 * condition or shared state. OnAwakeEvent is the list that runs from OnCreate.
 */
#pragma once
// Runs hook lists on the object's lifecycle: created, enabled, started,
// disabled.

#include "platform/core/component.h"
#include "platform/core/hook_list.h"

class EventTriggers : public engine::Behaviour {
 public:
  RK_COMPONENT(EventTriggers, engine::Behaviour)

  engine::HookList OnAwakeEvent;
  engine::HookList OnEnableEvent;
  engine::HookList OnStartEvent;
  engine::HookList OnDisableEvents;

 private:
  void OnCreate() override { OnAwakeEvent.Run(); }
  void OnEnable() override { OnEnableEvent.Run(); }
  void OnStart() override { OnStartEvent.Run(); }
  void OnDisable() override { OnDisableEvents.Run(); }
};
