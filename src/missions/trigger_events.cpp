/*
 * Runs the plain hooks, then the conditional ones, once for each listed tag that the other object
 * carries. The conditional references can be swapped or cleared at run time through the registered
 * Add and Remove operations. On exit the action button is hidden last, after the hooks have run.
 */
#include "missions/trigger_events.h"

#include "missions/button_events_assign.h"
#include "missions/conditional_trigger_events.h"
#include "platform/core/game_object.h"
#include "platform/core/type_builder.h"
#include "platform/physics/collider.h"
#include "platform/ui/button.h"

RK_REGISTER(TriggerEvents)

void TriggerEvents::Describe(engine::TypeBuilder<TriggerEvents>& b) {
  b.Field("TriggerTags", &TriggerEvents::TriggerTags)
      .Field("OnTriggerEnterEvent", &TriggerEvents::OnTriggerEnterEvent)
      .Field("OnTriggerExitEvent", &TriggerEvents::OnTriggerExitEvent)
      .Field("OnEnterConditionalEvents", &TriggerEvents::OnEnterConditionalEvents)
      .Field("OnExitConditionalEvents", &TriggerEvents::OnExitConditionalEvents);
  b.Op("AddOnEnterConditionalEvent", &TriggerEvents::AddOnEnterConditionalEvent)
      .Op("AddOnExitConditionalEvent", &TriggerEvents::AddOnExitConditionalEvent)
      .Op("RemoveOnEnterConditionalEvent", &TriggerEvents::RemoveOnEnterConditionalEvent)
      .Op("RemoveOnExitConditionalEvent", &TriggerEvents::RemoveOnExitConditionalEvent)
      .Op("CheckTags", &TriggerEvents::CheckTags);
}

// The null test lets hooks call this operation without a collider; the answer is then false.
bool TriggerEvents::CheckTags(engine::Collider* other, std::string tag) {
  return other && other->gameObject().CompareTag(tag);
}

void TriggerEvents::OnTriggerEnter(engine::Collider& other) {
  const std::vector<std::string> tags = TriggerTags;  // hooks may edit the list
  for (const std::string& tag : tags) {
    if (!CheckTags(&other, tag)) continue;
    OnTriggerEnterEvent.Run();
    // Read only after the plain hooks have run, so a hook that swaps or removes the conditional
    // list takes effect within this same entry.
    if (OnEnterConditionalEvents) OnEnterConditionalEvents->OnEvent();
  }
}

void TriggerEvents::OnTriggerExit(engine::Collider& other) {
  const std::vector<std::string> tags = TriggerTags;  // hooks may edit the list
  for (const std::string& tag : tags) {
    if (!CheckTags(&other, tag)) continue;
    OnTriggerExitEvent.Run();
    if (OnExitConditionalEvents) OnExitConditionalEvents->OnEvent();
    // Leaving the volume takes its action button away, pressed or not (an
    // assignment that never ran has no button to hide).
    auto* assign = gameObject().GetComponent<ButtonEventsAssign>();
    // Reached only for a matching tag, so an untagged object leaving the volume doesn't hide the
    // button.
    if (assign && assign->Button) assign->Button->gameObject().SetActive(false);
  }
}
