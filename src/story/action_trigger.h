#pragma once
// An editor-configured action: which state, performed by whom, optionally
// moving the performer to a place (snapping for PositionSetTimer seconds or
// gliding for PositionLerpTimer), with hand IK and start and stop hooks.

#include <string>

#include "core/update_optimizer.h"
#include "platform/core/component.h"
#include "platform/core/hook_list.h"
#include "platform/core/ref.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine
class HumanoidBehavior;
class StateIK;

class ActionTrigger : public engine::Behaviour, public IUpdateOptimizer {
 public:
  RK_COMPONENT(ActionTrigger, engine::Behaviour)

  bool IsPlayer = false;                        // the player character performs it
  std::string ActionToPerform = "None";         // the state
  engine::Ref<HumanoidBehavior> Behavior;       // who performs it
  engine::Ref<engine::GameObject> AnimationEvents;  // its AnimationEventTriggers, installed on the performer
  engine::Ref<engine::Transform> TeleportPosition;  // optional place
  bool Lerp = false;                            // glide there instead of snapping
  float LerpSpeed = 2;
  engine::Ref<StateIK> Ik;                      // hand IK switched with the action
  engine::HookList OnActionStart;
  engine::HookList OnActionStop;
  float PositionSetTimer = 0.5f;   // seconds the snap repeats
  float PositionLerpTimer = 2;     // seconds the glide runs

  // ---- runtime ----
  bool PositionSet = false;
  float timer = 0;

  void SetAction();
  void StopAction();

  void AddUpdate() override;
  void RemoveUpdate() override;
  void TickUpdate() override;

 private:
  bool ticking_ = false;
};
