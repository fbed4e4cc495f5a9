#pragma once
// State behaviours that set a bool parameter of the state machine as their
// state is entered, updated and left.

#include <string>

#include "platform/animation/state_machine_behaviour.h"

class m_AnimatorSetBool : public engine::StateMachineBehaviour {
  RK_ASSET(m_AnimatorSetBool)
 public:
  std::string BoolString = "StickToGround";
  bool BoolEnterValue = false;
  bool BoolUpdate = false;
  bool BoolExitValue = false;

  void OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo& state, int layer) override;
  void OnStateUpdate(engine::Animator& animator, const engine::AnimatorStateInfo& state, int layer) override;
  void OnStateExit(engine::Animator& animator, const engine::AnimatorStateInfo& state, int layer) override;
};

class m_AnimatorExitBool : public engine::StateMachineBehaviour {
  RK_ASSET(m_AnimatorExitBool)
 public:
  std::string BoolString;

  void OnStateExit(engine::Animator& animator, const engine::AnimatorStateInfo& state, int layer) override;
};
