#pragma once
// Moves a person on foot: a rigid body with a capsule that the Grounder
// probe holds on the ground, turned toward the requested direction, leaned
// into turns, moved by root motion or by the configured speeds. Steered by
// Move(move, jump) once per frame or physics step from one driver.

#include <memory>

#include "platform/animation/animator.h"
#include "platform/core/component.h"
#include "platform/core/layer_mask.h"
#include "platform/core/ref.h"
#include "story/grounder.h"
#include "story/min_max.h"

namespace engine {
class CapsuleCollider;
class GrounderIK;
class Rigidbody;
class Transform;
}  // namespace engine

class CharacterController : public engine::Behaviour, public engine::AnimatorMoveHandler {
 public:
  RK_COMPONENT(CharacterController, engine::Behaviour)

  engine::Ref<engine::Animator> m_Character;
  bool UseRootMotion = true;
  float m_WalkMovementSpeed = 2;
  MinMax m_RunMovementSpeed{2, 5};
  float m_MovingTurnSpeed = 360;
  float m_StationaryTurnSpeed = 180;
  float m_JumpPower = 12;
  float m_AirMovementSpeed = 5;
  float m_RunDampThreshold = 0.5f;
  float m_MoveSpeedMultiplier = 1;
  float m_AnimSpeedMultiplier = 1;
  float m_LeanAngle = 10;
  engine::LayerMask ForwardMask;
  float ForwarCastHeight = 0;
  float ForwarCastDistance = 0;
  std::shared_ptr<Grounder> m_Grounder;
  float m_GravityMultiplier = 2;
  float m_GroundCheckDistance = 0.2f;
  float m_GroundCheckDistanceOffset = 0.1f;
  engine::LayerMask GroundMask;
  engine::Ref<engine::Rigidbody> m_Rigidbody;
  engine::Ref<engine::Animator> m_Animator;
  engine::Ref<engine::CapsuleCollider> m_Capsule;
  engine::Ref<engine::Transform> m_Transform;
  bool m_IsGrounded = false;
  float m_TurnAmount = 0;
  float m_ForwardAmount = 0;
  float m_RunAmount = 0;
  float m_OrigGroundCheckDistance = 0;
  float m_OrigGroundCheckOffsetDistance = 0;
  float m_AngleDiff = 0;
  engine::Vec3 m_GroundNormal = engine::Vec3::Up();
  engine::Vec3 m_MoveDirection;
  engine::Ref<engine::GrounderIK> m_GrounderIK;
  bool m_Jumping = false;
  bool CanMoveForward = true;
  bool m_Strafing = false;
  bool Interacting = false;

  void Move(engine::Vec3 move, bool jump);
  void OnAnimatorMove() override;

 private:
  void OnStart() override;
  void HandleGroundedMovement(bool jump);
  void HandleAirborneMovement();
  bool ForwardProbe(engine::Vec3 direction) const;
  void UpdateAnimator(engine::Vec3 move);
};
