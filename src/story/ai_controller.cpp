/*
 * Moves a character along a path that a navigation agent plans. OnStart collects the components
 * and starts a wait for the GameManager, after which the player becomes the target. Each physics
 * step ties the agent to the object's position, renews its destination and passes its velocity to
 * the character, or zero on arrival.
 */
#include "story/ai_controller.h"

#include "core/game_manager.h"
#include "platform/animation/animator.h"
#include "platform/core/type_builder.h"
#include "platform/navigation/nav_mesh_agent.h"
#include "story/character_controller.h"

using engine::Vec3;

RK_REGISTER(AIController)

void AIController::Describe(engine::TypeBuilder<AIController>& b) {
  b.Field("target", &AIController::target)
      .Field("StoppingDistance", &AIController::StoppingDistance)
      .Field("Debug", &AIController::Debug)
      .Field("agent", &AIController::agent)
      .Field("character", &AIController::character)
      .Field("Player", &AIController::Player)
      .Field("m_Animator", &AIController::m_Animator);
  b.Op("SetTarget", &AIController::SetTarget)
      .Op("SetTargetPlayer", &AIController::SetTargetPlayer)
      .Op("ReachDestination", &AIController::ReachDestination);
}

void AIController::OnStart() {
  agent = gameObject().GetComponentInChildren<engine::NavMeshAgent>(true);
  if (agent) {
    agent->gameObject().SetActive(true);
    agent->setEnabled(true);
    // An agent on a child object is put directly under this one; an agent on this object must not
    // become its own parent.
    if (&agent->gameObject() != &gameObject()) agent->transform().SetParent(&transform());
    agent->updateRotation = false;
    agent->updatePosition = true;
  }
  character = gameObject().GetComponent<CharacterController>();
  m_Animator = gameObject().GetComponent<engine::Animator>();
  StartSequence(WaitForGameManager());
}

engine::Sequence AIController::WaitForGameManager() {
  while (!GameManager::Instance()) {
    engine::NextFrame next;
    co_await next;
  }
  // Replaces a target that was set before the wait ended.
  target = &GameManager::Instance()->Player->transform();
}

void AIController::OnPhysicsStep() {
  Vec3 me = transform().position();
  // The character may not follow the agent exactly: a gap of 0.3 is closed through the next
  // position, one of 0.8 by a warp.
  if (engine::Distance(agent->transform().position(), me) > 0.5f)
    agent->Warp(me);
  else
    agent->setNextPosition(me);
  if (!target) {
    character->Move(Vec3::Zero(), false);
    return;
  }
  agent->Resume();
  agent->SetDestination(target->position());
  agent->stoppingDistance = StoppingDistance;
  if (!ReachDestination())
    character->Move(agent->velocity(), false);
  else
    character->Move(Vec3::Zero(), false);
}

// Being within the stopping distance is not enough: an agent 1.5 away with a limit of 2 has not
// arrived while it still moves along a path, nor if its path is only partial.
bool AIController::ReachDestination() {
  if (agent->pathPending()) return false;
  if (agent->remainingDistance() > agent->stoppingDistance) return false;
  if (agent->hasPath() && agent->velocity().SqrMagnitude() != 0) return false;
  return agent->pathStatus() == engine::NavMeshPathStatus::PathComplete;
}

void AIController::SetTarget(engine::Transform* t) { target = t; }

void AIController::SetTargetPlayer() { target = &GameManager::Instance()->Player->transform(); }
