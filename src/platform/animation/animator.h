#pragma once
// Animation state machine component. (Grows with the animation work.)

#include "platform/core/component.h"

namespace engine {

class Animator : public Behaviour {
 public:
  RK_COMPONENT(Animator, Behaviour)
};

}  // namespace engine
