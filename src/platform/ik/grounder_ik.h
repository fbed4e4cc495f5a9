#pragma once
// Foot-grounding IK of a character rig, as a model: its weight says how
// much the feet are planted (1) or free (0). The solver comes with the
// character IK work; characters already drive the weight.

#include "platform/core/component.h"

namespace engine {

class GrounderIK final : public Behaviour {
 public:
  RK_COMPONENT(GrounderIK, Behaviour)

  float weight = 1;  // 0..1
};

}  // namespace engine
