#pragma once
// Carries a tagged object along while it is inside the volume (a lift, a
// ferry): entering makes it a child of this object, leaving detaches it.

#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/hook_list.h"

class MakeChildEvent : public engine::Behaviour {
 public:
  RK_COMPONENT(MakeChildEvent, engine::Behaviour)

  std::vector<std::string> TriggerTags{"Player"};
  engine::HookList OnTriggerEnterEvent;
  engine::HookList OnTriggerExitEvent;

  bool CheckTags(engine::Collider* other, std::string tag);

  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;
};
