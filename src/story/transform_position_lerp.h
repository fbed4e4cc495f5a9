#pragma once
// Makes its object follow a bone of a character while following is on (a
// prop in a hand, say), easing in over the first second. With MakeChild the
// object also rides under the character meanwhile.

#include "core/update_optimizer.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/ik/humanoid_bones.h"
#include "platform/math/vec.h"

namespace engine {
class Animator;
class Transform;
}  // namespace engine

class TransformPositionLerp : public engine::Behaviour, public IUpdateOptimizer {
 public:
  RK_COMPONENT(TransformPositionLerp, engine::Behaviour)

  bool IsPlayer = false;
  bool MakeChild = false;
  engine::Ref<engine::Animator> m_Animator;  // the character followed
  engine::HumanBodyBones BoneToFollow = engine::HumanBodyBones::RightHand;
  engine::Vec3 PositionOffset;   // in the object's own rotation
  engine::Vec3 RotationOffset;   // Euler degrees, after the character's rotation
  bool LerpPosition = false;     // following
  float PositionLerpSpeed = 2;   // not used

  // ---- runtime ----
  float PositionLerpTimer = 0;  // seconds since following started
  engine::Ref<engine::Transform> currentParent;
  float speed = 0;

  void StartLerp(bool value);

  void AddUpdate() override;
  void RemoveUpdate() override;
  void TickUpdate() override;

 private:
  void OnEnable() override { AddUpdate(); }
  void OnDisable() override { RemoveUpdate(); }
  bool madeChild_ = false;  // we moved it under the character
  bool warnedNoBone_ = false;
};
