#pragma once
// Hand effectors of a biped: each pulls its hand to a target transform by
// a position weight and turns it to the target's rotation by a rotation
// weight. The frontend's skinning bends the arms to reach.

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/core/type_builder_fwd.h"

namespace engine {

class Transform;

struct IKEffector {
  RK_RECORD(IKEffector)
  Ref<Transform> target;
  float positionWeight = 0;  // 0..1
  float rotationWeight = 0;  // 0..1
};

class FullBodyIK final : public Behaviour {
 public:
  RK_COMPONENT(FullBodyIK, Behaviour)

  IKEffector leftHandEffector;
  IKEffector rightHandEffector;
};

}  // namespace engine
