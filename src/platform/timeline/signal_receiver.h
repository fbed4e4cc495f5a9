#pragma once
// Turns a timeline's signals into hook lists: a Signal track bound to this
// object (or, unbound, on the director's own object) runs the reaction of
// each marker's signal name.

#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/hook_list.h"

namespace engine {

struct SignalReaction {
  RK_RECORD(SignalReaction)
  std::string signal;
  HookList calls;
};

class SignalReceiver final : public Behaviour {
 public:
  RK_COMPONENT(SignalReceiver, Behaviour)

  std::vector<SignalReaction> reactions;

  // Runs every reaction named `signal`; false when there is none.
  bool Receive(const std::string& signal);
};

}  // namespace engine
