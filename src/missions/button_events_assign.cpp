/*
 * Lends a button to this behaviour for a single press. AssignEvents takes the button over, and
 * Events runs the hooks and then gives it up, so another press needs a new AssignEvents.
 */
#include "missions/button_events_assign.h"

#include "driving/ui_manager.h"
#include "missions/conditional_trigger_events.h"
#include "platform/core/game_object.h"
#include "platform/core/type_builder.h"
#include "platform/ui/button.h"

RK_REGISTER(ButtonEventsAssign)

void ButtonEventsAssign::Describe(engine::TypeBuilder<ButtonEventsAssign>& b) {
  b.Field("Button", &ButtonEventsAssign::Button)
      .Field("OnButtonClick", &ButtonEventsAssign::OnButtonClick)
      .Field("ConditionalEvents", &ButtonEventsAssign::ConditionalEvents);
  b.Op("AssignEvents", &ButtonEventsAssign::AssignEvents)
      .Op("Events", &ButtonEventsAssign::Events)
      .Op("AddConditionalEvent", &ButtonEventsAssign::AddConditionalEvent)
      .Op("RemoveConditionalEvent", &ButtonEventsAssign::RemoveConditionalEvent);
}

void ButtonEventsAssign::AssignEvents() {
  if (!Button) Button = UIManager::Instance()->ActionButton;
  Button->gameObject().SetActive(true);
  // Clears whatever an earlier user of the shared button left, and keeps repeated calls from
  // stacking up listeners.
  Button->onClick.RemoveAllListeners();
  // The button may outlive this behaviour, so the listener checks its reference before calling
  // Events.
  engine::Ref<ButtonEventsAssign> self = this;
  Button->onClick.AddListener([self] {
    if (self) self->Events();
  });
}

void ButtonEventsAssign::Events() {
  OnButtonClick.Run();
  if (ConditionalEvents) ConditionalEvents->OnTriggerEvent.Run();
  Button->onClick.RemoveAllListeners();
  Button->gameObject().SetActive(false);
}
