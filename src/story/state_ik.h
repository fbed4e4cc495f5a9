#pragma once
// Hand IK switched with an action: the full-body effectors reach for the
// hand targets, the hand posers take their poses, and an object may follow
// a bone of the character while it is on.

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/math/quat.h"

namespace engine {
class FullBodyIK;
class HandPoser;
class Transform;
}  // namespace engine
class TransformPositionLerp;

class StateIK : public engine::Behaviour {
 public:
  RK_COMPONENT(StateIK, engine::Behaviour)

  bool Manual = true;   // switched only by actions; false: by its own enable and disable
  bool IsPlayer = false;
  engine::Ref<engine::FullBodyIK> Body;
  bool EffectPostion = true;    // drive the effectors' position weights
  bool EffectRotation = false;  // drive their rotation weights
  engine::Ref<engine::Transform> RightHand;
  engine::Ref<engine::Transform> LeftHand;
  engine::Ref<engine::HandPoser> RightHandPoser;
  engine::Ref<engine::HandPoser> LeftHandPoser;
  engine::Ref<engine::Transform> RightHandPoseTransfrom;
  engine::Ref<engine::Transform> LeftHandPoseTransForm;
  engine::Ref<TransformPositionLerp> m_lerp;

  // ---- runtime ----
  engine::Vec3 DefaultPos;
  engine::Quat DefaultRot;

  void SetIk(bool status);
  void Reset();

 private:
  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;
  bool warned_ = false;
};
