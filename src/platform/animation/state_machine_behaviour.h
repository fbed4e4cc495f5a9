#pragma once
// Script attached to a state of a state machine. Each Animator gets its own
// instances (made from the asset's description when the controller is set),
// so a behaviour may keep state. Game classes derive from it, describe
// their fields like any asset and register with RK_REGISTER_ASSET.

#include "platform/assets/asset.h"

namespace engine {

class Animator;

struct AnimatorStateInfo {
  std::string name;
  std::string tag;
  float normalizedTime = 0;  // whole cycles played plus the share of the current one
  float length = 0;          // seconds of one cycle
  float speed = 1;
  bool loop = true;
  bool IsName(std::string_view n) const { return name == n; }
  bool IsTag(std::string_view t) const { return tag == t; }
};

class StateMachineBehaviour : public Asset {
 public:
  // Entered when a transition into the state starts (or on Play).
  virtual void OnStateEnter(Animator& animator, const AnimatorStateInfo& state, int layer) {}
  // Every animation update while the state plays (also while fading out).
  virtual void OnStateUpdate(Animator& animator, const AnimatorStateInfo& state, int layer) {}
  // When the state has faded out completely.
  virtual void OnStateExit(Animator& animator, const AnimatorStateInfo& state, int layer) {}
};

}  // namespace engine
