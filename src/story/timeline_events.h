#pragma once
// Marks a cutscene on its scene object: being enabled starts cutscene mode
// and being disabled ends it, with the cutscene's own cameras, the other
// characters it animates, the skip buttons and its start and end hooks.

#include <vector>

#include "platform/core/component.h"
#include "platform/core/hook_list.h"
#include "platform/core/ref.h"

namespace engine {
class GameObject;
}
class TimelineHandler;

class TimelineEvents : public engine::Behaviour {
 public:
  RK_COMPONENT(TimelineEvents, engine::Behaviour)

  bool SkipAble = false;                                 // show the skip buttons while it runs
  engine::Ref<engine::GameObject> Cameras;               // the cutscene's own cameras, active while it runs
  std::vector<engine::Ref<TimelineHandler>> OtherCharacters;  // non-player characters it animates
  engine::HookList OnTimelineStart;
  engine::HookList OnTimelineEnd;

 private:
  void OnEnable() override;
  void OnDisable() override;
};
