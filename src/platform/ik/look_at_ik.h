#pragma once
// Turns a character's head and upper spine toward `target`, by `weight`
// (0: the animation as it is, 1: fully turned), after the clips have posed
// the skeleton of the Animator on the same object. Spine and chest take
// `bodyWeight` of the turn, neck and head the rest; the look stays within
// a cone around the body's forward that clampWeight narrows.

#include "platform/animation/animator.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace engine {

class Transform;

class LookAtIK final : public Behaviour, public PoseModifier {
 public:
  RK_COMPONENT(LookAtIK, Behaviour)

  float weight = 0;  // 0..1
  Ref<Transform> target;
  float bodyWeight = 0.3f;  // share of the turn taken by spine and chest
  float clampWeight = 0.5f;  // 0: up to 120 degrees off the body's forward, 1: none

  void ModifyPose(Animator& animator, SkeletonPose& pose) override;
};

}  // namespace engine
