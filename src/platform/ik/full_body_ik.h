#pragma once
// Hand effectors of a biped: each pulls its hand to a target transform by
// a position weight (the elbow bends, the shoulder turns) and turns it to
// the target's rotation by a rotation weight, after the clips have posed the
// skeleton of the Animator on the same object.

#include "platform/animation/animator.h"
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

class FullBodyIK final : public Behaviour, public PoseModifier {
 public:
  RK_COMPONENT(FullBodyIK, Behaviour)

  IKEffector leftHandEffector;
  IKEffector rightHandEffector;

  void ModifyPose(Animator& animator, SkeletonPose& pose) override;
};

}  // namespace engine
