#pragma once
// Turns a character's head and upper spine toward `target`, by `weight`
// (0: the animation as it is, 1: fully turned). Simulation only keeps the
// state; the frontend's skinning applies it to the drawn skeleton.

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace engine {

class Transform;

class LookAtIK final : public Behaviour {
 public:
  RK_COMPONENT(LookAtIK, Behaviour)

  float weight = 0;  // 0..1
  Ref<Transform> target;
  float bodyWeight = 0.3f;  // share of the turn taken by spine and chest
  float clampWeight = 0.5f;  // 0: turn freely, 1: no turn past 90 degrees off the body's forward
};

}  // namespace engine
