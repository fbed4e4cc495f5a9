#pragma once
// Gives a button (by default the HUD's action button) a one-press action:
// AssignEvents shows it and makes Events its only code listener; a press
// runs the hooks, then takes the listener away and hides the button.

#include "platform/core/component.h"
#include "platform/core/hook_list.h"
#include "platform/core/ref.h"

namespace engine {
class Button;
}
class ConditionalTriggerEvents;

class ButtonEventsAssign : public engine::Behaviour {
 public:
  RK_COMPONENT(ButtonEventsAssign, engine::Behaviour)

  engine::Ref<engine::Button> Button;  // empty: the HUD's ActionButton, taken at AssignEvents
  engine::HookList OnButtonClick;
  engine::Ref<ConditionalTriggerEvents> ConditionalEvents;

  void AssignEvents();
  void Events();
  void AddConditionalEvent(ConditionalTriggerEvents* events) { ConditionalEvents = events; }
  void RemoveConditionalEvent() { ConditionalEvents = nullptr; }
};
