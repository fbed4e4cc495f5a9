#pragma once
// Walks a character to a target (the player by default) along the
// navigation mesh: the agent plans and steers, the character follows its
// velocity and stops within StoppingDistance.

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace engine {
class Animator;
class NavMeshAgent;
class Transform;
}  // namespace engine
class CharacterController;

class AIController : public engine::Behaviour {
 public:
  RK_COMPONENT(AIController, engine::Behaviour)

  engine::Ref<engine::Transform> target;
  float StoppingDistance = 2;
  bool Debug = false;  // not used
  engine::Ref<engine::NavMeshAgent> agent;
  engine::Ref<CharacterController> character;
  engine::Ref<engine::Transform> Player;  // not used
  engine::Ref<engine::Animator> m_Animator;

  void SetTarget(engine::Transform* t);
  void SetTargetPlayer();
  bool ReachDestination();

 private:
  void OnStart() override;
  void OnPhysicsStep() override;
  engine::Sequence WaitForGameManager();
};
