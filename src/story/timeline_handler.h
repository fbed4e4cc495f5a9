#pragma once
// Sits on every character a cutscene animates. While a cutscene plays, the
// visible model is taken off the rig (the timeline moves it freely and the
// rig follows it); afterwards the model goes back under the rig, which
// then stands where the cutscene left the model.

#include <memory>

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace engine {
class Animator;
class AnimatorController;
class GrounderIK;
}  // namespace engine
class TimelineManager;

class TimelineHandler : public engine::Behaviour {
 public:
  RK_COMPONENT(TimelineHandler, engine::Behaviour)

  engine::Ref<engine::Animator> m_Character;  // the visible model the timeline animates

  // ---- runtime ----
  std::shared_ptr<engine::AnimatorController> AnimatorController;  // the rig's own, saved at Init
  engine::Ref<engine::Animator> m_Animator;                        // the rig's own animation component
  engine::Ref<engine::GrounderIK> m_Grounder;
  engine::Ref<TimelineManager> m_TimelineManager;
  bool isInit = false;

  void IsTimeLine(bool timeline);

 private:
  void Init();
  void OnLateFrame() override;
};
