#pragma once
// A scripted person (or the player rig): plays actions, which are named
// states of its state machine, starts its default action at scene start and
// after dialogues, and passes animation events of its actions on to the
// current action's event table.

#include <string>

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace engine {
class Animator;
class GameObject;
class Transform;
}  // namespace engine
class ActionTrigger;

class HumanoidBehavior : public engine::Behaviour {
 public:
  RK_COMPONENT(HumanoidBehavior, engine::Behaviour)

  std::string CharacterName;                // shown by dialogues
  engine::Ref<ActionTrigger> DefaultAction;  // optional

  // ---- runtime ----
  std::string ActionPerforming;              // the state of the current action
  engine::Ref<ActionTrigger> CurrentTrigger;
  engine::Ref<engine::Animator> m_Animator;
  // The object holding the AnimationEventTriggers that action events go to.
  engine::Ref<engine::GameObject> AnimationTriggers;

  void SetAction(std::string action, ActionTrigger* trigger);
  void StopAction();
  void SetDefaultState();
  void LookAt(engine::Transform* t, float timer);
  void ActionEvents(std::string str);

 private:
  void OnStart() override;
  engine::Animator* Anim();
  bool warned_ = false;
};
