/*
 * Tests a collider that enters or leaves against a copy of the tag list. Each matching tag on
 * entry first rotates the lookers and then runs the enter hooks; on exit only hooks run. The turn
 * is applied in one step during the entry callback, with no later frame continuing it.
 */
#include "missions/look_at_trigger.h"

#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/core/type_builder.h"
#include "platform/physics/collider.h"

RK_REGISTER(LookAtTrigger)

void LookAtTrigger::Describe(engine::TypeBuilder<LookAtTrigger>& b) {
  b.Field("TriggerTags", &LookAtTrigger::TriggerTags)
      .Field("Looker", &LookAtTrigger::Looker)
      .Field("OnTriggerEnterEvent", &LookAtTrigger::OnTriggerEnterEvent)
      .Field("OnTriggerExitEvent", &LookAtTrigger::OnTriggerExitEvent);
  b.Op("CheckTags", &LookAtTrigger::CheckTags);
}

// Accepts null and answers false, since it is also registered as an operation that hooks can call.
bool LookAtTrigger::CheckTags(engine::Collider* other, std::string tag) {
  return other && other->gameObject().CompareTag(tag);
}

void LookAtTrigger::TurnToward(engine::Transform& looker, engine::Transform* target) {
  if (!target) return;
  engine::Vec3 dir = target->position() - transform().position();
  engine::Quat look = engine::Quat::LookRotation(dir);
  // Yaw only: drop the quaternion's x and z parts and renormalise.
  look.x = 0;
  look.z = 0;
  // With x and z gone the length is below 1 if the direction had any pitch: y = w = 0.6 gives n of
  // about 0.849 and both become 0.707, a 90 degree yaw. A zero n skips the division.
  float n = std::sqrt(look.y * look.y + look.w * look.w);
  if (n > 0) {
    look.y /= n;
    look.w /= n;
  }
  // The factor reaches 1 for frames of 0.01 s or longer; a 0.005 s frame gives 0.5, half the turn.
  float t = std::fmin(100 * engine::Time::deltaTime(), 1.0f);
  looker.setRotation(engine::Quat::Slerp(transform().rotation(), look, t));
}

void LookAtTrigger::OnTriggerEnter(engine::Collider& other) {
  const std::vector<std::string> tags = TriggerTags;  // hooks may edit the list
  for (const std::string& tag : tags) {
    if (!CheckTags(&other, tag)) continue;
    engine::Ref<engine::Transform> target = &other.transform();
    for (auto& looker : Looker)
      if (looker) TurnToward(*looker, target.Get());
    OnTriggerEnterEvent.Run();
  }
}

void LookAtTrigger::OnTriggerExit(engine::Collider& other) {
  const std::vector<std::string> tags = TriggerTags;  // hooks may edit the list
  for (const std::string& tag : tags)
    if (CheckTags(&other, tag)) OnTriggerExitEvent.Run();
}
