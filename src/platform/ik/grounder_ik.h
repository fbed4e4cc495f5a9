#pragma once
// Foot-grounding IK of a character rig, as state: its weight says how much
// the feet are planted (1) or free (0); characters drive it from their
// grounded state and cutscenes switch it off.

#include "platform/core/component.h"

namespace engine {

class GrounderIK final : public Behaviour {
 public:
  RK_COMPONENT(GrounderIK, Behaviour)

  float weight = 1;  // 0..1
};

}  // namespace engine
