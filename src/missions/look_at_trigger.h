#pragma once
// Turns the lookers (people by the road) to face a tagged object that
// enters the volume, then runs the enter hooks.

#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/hook_list.h"
#include "platform/core/ref.h"

namespace engine {
class Transform;
}

class LookAtTrigger : public engine::Behaviour {
 public:
  RK_COMPONENT(LookAtTrigger, engine::Behaviour)

  std::vector<std::string> TriggerTags{"Player"};
  std::vector<engine::Ref<engine::Transform>> Looker;
  engine::HookList OnTriggerEnterEvent;
  engine::HookList OnTriggerExitEvent;

  bool CheckTags(engine::Collider* other, std::string tag);

  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;

 private:
  void TurnToward(engine::Transform& looker, engine::Transform* target);
};
