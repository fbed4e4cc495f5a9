/*
 * Reparents a collider whose object carries one of the listed tags, then runs the hooks for that
 * direction. The work repeats for each matching list entry, so a tag listed twice runs its hooks
 * twice.
 */
#include "missions/make_child_event.h"

#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/core/type_builder.h"
#include "platform/physics/collider.h"

RK_REGISTER(MakeChildEvent)

void MakeChildEvent::Describe(engine::TypeBuilder<MakeChildEvent>& b) {
  b.Field("TriggerTags", &MakeChildEvent::TriggerTags)
      .Field("OnTriggerEnterEvent", &MakeChildEvent::OnTriggerEnterEvent)
      .Field("OnTriggerExitEvent", &MakeChildEvent::OnTriggerExitEvent);
  b.Op("CheckTags", &MakeChildEvent::CheckTags);
}

bool MakeChildEvent::CheckTags(engine::Collider* other, std::string tag) {
  return other && other->gameObject().CompareTag(tag);
}

void MakeChildEvent::OnTriggerEnter(engine::Collider& other) {
  const std::vector<std::string> tags = TriggerTags;  // hooks may edit the list
  for (const std::string& tag : tags) {
    if (!CheckTags(&other, tag)) continue;
    // Parenting comes before the hooks, so they already see the object as a child.
    other.transform().SetParent(&transform(), true);
    OnTriggerEnterEvent.Run();
  }
}

void MakeChildEvent::OnTriggerExit(engine::Collider& other) {
  const std::vector<std::string> tags = TriggerTags;  // hooks may edit the list
  for (const std::string& tag : tags) {
    if (!CheckTags(&other, tag)) continue;
    // The object ends up with no parent at all; the parent it had before entering is not
    // remembered or restored.
    other.transform().SetParent(nullptr, true);
    OnTriggerExitEvent.Run();
  }
}
