#pragma once
// Runs hook lists when a tagged object enters or leaves this object's
// trigger volume, plus a swappable conditional list per direction. Leaving
// also hides the action button of a ButtonEventsAssign on the same object.

#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/hook_list.h"
#include "platform/core/ref.h"

class ConditionalTriggerEvents;

class TriggerEvents : public engine::Behaviour {
 public:
  RK_COMPONENT(TriggerEvents, engine::Behaviour)

  std::vector<std::string> TriggerTags{"Player"};  // each matching tag fires once
  engine::HookList OnTriggerEnterEvent;
  engine::HookList OnTriggerExitEvent;
  engine::Ref<ConditionalTriggerEvents> OnEnterConditionalEvents;
  engine::Ref<ConditionalTriggerEvents> OnExitConditionalEvents;

  void AddOnEnterConditionalEvent(ConditionalTriggerEvents* events) { OnEnterConditionalEvents = events; }
  void AddOnExitConditionalEvent(ConditionalTriggerEvents* events) { OnExitConditionalEvents = events; }
  void RemoveOnEnterConditionalEvent() { OnEnterConditionalEvents = nullptr; }
  void RemoveOnExitConditionalEvent() { OnExitConditionalEvents = nullptr; }
  bool CheckTags(engine::Collider* other, std::string tag);

  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;
};
