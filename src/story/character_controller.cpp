/*
 * Turns a requested world-space move into turning, leaning, animator parameters and rigid body
 * velocity. Move probes the ground first, then runs the grounded or airborne handler, derives the
 * forward, run and turn amounts and passes them to UpdateAnimator. OnAnimatorMove later turns the
 * stored amounts into velocity, so it depends on the values the last Move left behind. The Jumping
 * and Interacting flags come back from the animator, and the ground probe lengths are shared state
 * that a jump shrinks and a fall restores.
 */
#include "story/character_controller.h"

#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/type_builder.h"
#include "platform/ik/grounder_ik.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"

using engine::Vec3;

RK_REGISTER(CharacterController)

void CharacterController::Describe(engine::TypeBuilder<CharacterController>& b) {
  b.Field("m_Character", &CharacterController::m_Character)
      .Field("UseRootMotion", &CharacterController::UseRootMotion)
      .Field("m_WalkMovementSpeed", &CharacterController::m_WalkMovementSpeed)
      .Field("m_RunMovementSpeed", &CharacterController::m_RunMovementSpeed)
      .Field("m_MovingTurnSpeed", &CharacterController::m_MovingTurnSpeed)
      .Field("m_StationaryTurnSpeed", &CharacterController::m_StationaryTurnSpeed)
      .Field("m_JumpPower", &CharacterController::m_JumpPower)
      .Field("m_AirMovementSpeed", &CharacterController::m_AirMovementSpeed)
      .Field("m_RunDampThreshold", &CharacterController::m_RunDampThreshold)
      .Field("m_MoveSpeedMultiplier", &CharacterController::m_MoveSpeedMultiplier)
      .Field("m_AnimSpeedMultiplier", &CharacterController::m_AnimSpeedMultiplier)
      .Field("m_LeanAngle", &CharacterController::m_LeanAngle)
      .Field("ForwardMask", &CharacterController::ForwardMask)
      .Field("ForwarCastHeight", &CharacterController::ForwarCastHeight)
      .Field("ForwarCastDistance", &CharacterController::ForwarCastDistance)
      .Field("m_Grounder", &CharacterController::m_Grounder)
      .Field("m_GravityMultiplier", &CharacterController::m_GravityMultiplier)
      .Field("m_GroundCheckDistance", &CharacterController::m_GroundCheckDistance)
      .Field("m_GroundCheckDistanceOffset", &CharacterController::m_GroundCheckDistanceOffset)
      .Field("GroundMask", &CharacterController::GroundMask)
      .Field("m_Rigidbody", &CharacterController::m_Rigidbody)
      .Field("m_Animator", &CharacterController::m_Animator)
      .Field("m_Capsule", &CharacterController::m_Capsule)
      .Field("m_Transform", &CharacterController::m_Transform)
      .Field("m_IsGrounded", &CharacterController::m_IsGrounded)
      .Field("m_TurnAmount", &CharacterController::m_TurnAmount)
      .Field("m_ForwardAmount", &CharacterController::m_ForwardAmount)
      .Field("m_RunAmount", &CharacterController::m_RunAmount)
      .Field("m_OrigGroundCheckDistance", &CharacterController::m_OrigGroundCheckDistance)
      .Field("m_OrigGroundCheckOffsetDistance", &CharacterController::m_OrigGroundCheckOffsetDistance)
      .Field("m_AngleDiff", &CharacterController::m_AngleDiff)
      .Field("m_GroundNormal", &CharacterController::m_GroundNormal)
      .Field("m_MoveDirection", &CharacterController::m_MoveDirection)
      .Field("m_GrounderIK", &CharacterController::m_GrounderIK)
      .Field("m_Jumping", &CharacterController::m_Jumping)
      .Field("CanMoveForward", &CharacterController::CanMoveForward)
      .Field("m_Strafing", &CharacterController::m_Strafing)
      .Field("Interacting", &CharacterController::Interacting);
}

// Without a Grounder the error is logged once here, and Move then returns before doing anything.
void CharacterController::OnStart() {
  m_Animator = gameObject().GetComponent<engine::Animator>();
  m_Rigidbody = gameObject().GetComponent<engine::Rigidbody>();
  m_Capsule = gameObject().GetComponent<engine::CapsuleCollider>();
  m_Transform = &transform();
  m_GrounderIK = gameObject().GetComponentInChildren<engine::GrounderIK>();
  if (m_Rigidbody) {
    m_Rigidbody->setUseGravity(true);
    // Physics may not rotate the body; Move turns it through the transform instead.
    m_Rigidbody->setConstraints(engine::RigidbodyConstraints::FreezeRotation);
  }
  // Keep the configured probe lengths before a jump overwrites them; HandleAirborneMovement puts
  // them back once the body falls.
  m_OrigGroundCheckDistance = m_GroundCheckDistance;
  m_OrigGroundCheckOffsetDistance = m_GroundCheckDistanceOffset;
  if (!m_Grounder) engine::Log::Error("There is No Grounder Assign To this Object");
}

// True means the way is clear: nothing in ForwardMask lies within ForwarCastDistance, measured
// from ForwarCastHeight above the body's position. Trigger colliders do not block.
bool CharacterController::ForwardProbe(Vec3 direction) const {
  Vec3 origin = transform().position() + Vec3::Up() * ForwarCastHeight;
  return !engine::Physics::Raycast(origin, direction, ForwarCastDistance, ForwardMask,
                                   engine::QueryTriggerInteraction::Ignore);
}

void CharacterController::Move(Vec3 move, bool jump) {
  if (!m_Grounder) return;
  if (Interacting) move = Vec3::Zero();
  m_MoveDirection = move;
  // With no request the wanted direction is the current facing, so m_AngleDiff comes out as zero
  // instead of pointing at a fixed world direction.
  if (move.Magnitude() == 0) m_MoveDirection = transform().forward();
  // Only long moves are shortened. A half-length move stays at 0.5, which is what keeps it in the
  // walking range further down.
  if (move.Magnitude() > 1) move = move.Normalized();
  // From here on move is in the body's own space, z ahead and x to the right; m_MoveDirection
  // stays in world space for the angle below.
  move = transform().InverseTransformDirection(move);
  m_IsGrounded = m_Grounder->Grounded(*m_Transform, m_GroundCheckDistance, m_GroundCheckDistanceOffset, GroundMask, this);
  move = engine::ProjectOnPlane(move, m_GroundNormal);
  if (m_IsGrounded)
    HandleGroundedMovement(jump);
  else
    HandleAirborneMovement();

  float dt = engine::Time::deltaTime();
  CanMoveForward = ForwardProbe(transform().forward());
  // A blocked path stops forward motion only. m_TurnAmount still uses move, so the character can
  // turn away from a wall.
  m_ForwardAmount = CanMoveForward ? move.z : 0;
  m_RunAmount = engine::LerpF(0, 100, engine::Clamp01(m_ForwardAmount));
  // Radians: 0 straight ahead, about 1.57 for a move to the right. With the default stationary
  // speed of 180 that move starts turning at about 283 degrees per second, slowing as the body
  // lines up.
  m_TurnAmount = std::atan2(move.x, move.z);

  float turnSpeed = engine::LerpF(m_StationaryTurnSpeed, m_MovingTurnSpeed, m_ForwardAmount);
  transform().Rotate({0, m_TurnAmount * turnSpeed * dt, 0});

  Vec3 f = transform().forward();
  float facing = std::atan2(f.x, f.z) * engine::kRad2Deg;
  float wanted = std::atan2(m_MoveDirection.x, m_MoveDirection.z) * engine::kRad2Deg;
  // Wrap to the shorter way round: facing 170 and wanted -170 give -340, which becomes 20 degrees.
  float diff = std::fmod(wanted - facing, 360.0f);
  if (diff > 180) diff -= 360;
  if (diff < -180) diff += 360;
  m_AngleDiff = diff;

  // The lean goes on the model's local rotation, not on the body, so the capsule stays upright.
  // With m_LeanAngle at 10, a move.x of 1 aims for -10 degrees around z, and a 0.02 second frame
  // covers a tenth of what remains.
  if (m_IsGrounded && m_Character) {
    float lean = engine::Clamp01(m_RunAmount);
    engine::Quat target = engine::Quat::Euler(move.z * m_LeanAngle * lean, 0, -move.x * m_LeanAngle);
    engine::Transform& model = m_Character->transform();
    model.setLocalRotation(engine::Quat::Slerp(model.localRotation(), target, 5 * dt));
  }

  UpdateAnimator(move);

  // The weight changes by at most 2 per second, so easing from 1 to 0.5 after leaving the ground
  // takes a quarter of a second.
  if (m_GrounderIK)
    m_GrounderIK->weight = engine::MoveTowardsF(m_GrounderIK->weight, m_IsGrounded ? 1.0f : 0.5f, 2 * dt);

  if (m_Rigidbody) {
    using C = engine::RigidbodyConstraints;
    // Height is locked while grounded and released in the air. This runs after the jump handler,
    // which must already have cleared m_IsGrounded, or the lock would return and hold the jump
    // down.
    if (m_IsGrounded)
      m_Rigidbody->setConstraints(C::FreezeRotation | C::FreezePositionY);
    else
      m_Rigidbody->setConstraints(m_Rigidbody->constraints() & ~C::FreezePositionY);
  }
}

void CharacterController::HandleGroundedMovement(bool jump) {
  if (!jump || !m_IsGrounded) return;
  if (m_Animator) m_Animator->CrossFadeInFixedTime("Jump", 0.1f);
  // Zero probe lengths keep the next ground check from reaching for the floor just left; the
  // airborne handler replaces them afterwards.
  m_GroundCheckDistance = 0;
  m_GroundCheckDistanceOffset = 0;
  if (m_Rigidbody) {
    using C = engine::RigidbodyConstraints;
    // Release the height lock before setting the upward velocity. Horizontal velocity is kept and
    // m_JumpPower replaces the vertical part.
    m_Rigidbody->setConstraints(m_Rigidbody->constraints() & ~C::FreezePositionY);
    Vec3 v = m_Rigidbody->velocity();
    m_Rigidbody->setVelocity({v.x, m_JumpPower, v.z});
  }
  // The rest of this Move call now treats the character as airborne, including the OnGround
  // parameter and the height lock.
  m_IsGrounded = false;
  if (m_Animator) m_Animator->applyRootMotion = false;
}

void CharacterController::HandleAirborneMovement() {
  if (!m_Rigidbody) return;
  Vec3 g = engine::Physics::gravity();
  // The engine's own gravity is already acting, so only the excess is added: with gravity at -9.81
  // and a multiplier of 2, the extra is another -9.81.
  m_Rigidbody->AddForce(g * m_GravityMultiplier - g);
  // Rising: a short probe, so the jump is not caught by the ground it left.
  if (m_Rigidbody->velocity().y >= 0) {
    m_GroundCheckDistance = 0.01f;
    m_GroundCheckDistanceOffset = 0.01f;
  } else {
    m_GroundCheckDistance = m_OrigGroundCheckDistance;
    m_GroundCheckDistanceOffset = m_OrigGroundCheckOffsetDistance;
  }
}

// Reads the animator's flags before writing parameters. Interacting read here takes effect in the
// next Move, which then ignores the requested direction.
void CharacterController::UpdateAnimator(Vec3 move) {
  if (!m_Animator) return;
  engine::Animator& a = *m_Animator;
  float dt = engine::Time::deltaTime();
  m_Jumping = a.GetBool("Jumping");
  Interacting = a.GetBool("Interacting");
  a.SetFloat("Walk", m_ForwardAmount > 0.1f ? 1.0f : 0.0f);
  a.SetFloat("Turn", m_TurnAmount, 0.1f, dt);
  // A forward amount of 0.5 sends 3, while 0.8 sends 80, since m_RunAmount is on a scale of 0 to
  // 100. The damping smooths the step at 0.75.
  a.SetFloat("Run", m_ForwardAmount > 0.75f ? m_RunAmount : 3.0f, m_RunDampThreshold, dt);
  a.SetBool("OnGround", m_IsGrounded);
  a.SetBool("CanMove", CanMoveForward);
  if (m_IsGrounded)
    a.SetFloat("JumpHeight", 0);
  else
    a.SetFloat("JumpHeight", m_Rigidbody ? m_Rigidbody->velocity().y : 0, 0.1f, dt);
  a.SetFloat("JumpForward", m_ForwardAmount, 0.1f, dt);
  // Back on the ground with Jumping still set, pick a landing by forward amount. The state name
  // check avoids restarting a landing that is already the current state.
  if (m_Jumping && m_IsGrounded) {
    std::string state = a.currentStateName();
    if (m_ForwardAmount <= 0.1f && state != "Land")
      a.CrossFadeInFixedTime("Land", 0.1f);
    else if (m_ForwardAmount > 0.1f && state != "RunLand")
      a.CrossFadeInFixedTime("RunLand", 0.1f);
  }
  a.SetFloat("AngleDeltaRad", m_AngleDiff * engine::kDeg2Rad);
  a.speed = m_IsGrounded && move.SqrMagnitude() > 0 ? m_AnimSpeedMultiplier : 1;
}

// Replaces the horizontal velocity from the amounts Move stored. Ground speeds wait until the
// animator clears Jumping; until then the air speed applies.
void CharacterController::OnAnimatorMove() {
  if (!m_Rigidbody || !m_Animator) return;
  float dt = engine::Time::deltaTime();
  Vec3 v;
  // The dt check protects the division below. Root motion of 0.04 units in 0.02 seconds becomes a
  // velocity of 2 at a multiplier of 1.
  if (m_IsGrounded && !m_Jumping && dt > 0) {
    if (UseRootMotion) {
      v = m_Animator->deltaPosition() * m_MoveSpeedMultiplier / dt;
    } else if (m_Strafing) {
      v = transform().forward() * m_MoveSpeedMultiplier * m_ForwardAmount +
          transform().right() * m_MoveSpeedMultiplier * m_TurnAmount;
    } else {
      float speed = m_ForwardAmount < 0.75f
                        ? m_WalkMovementSpeed
                        : engine::LerpF(m_RunMovementSpeed.min, m_RunMovementSpeed.max, engine::Clamp01(m_RunAmount));
      v = transform().forward() * speed * m_ForwardAmount;
    }
  } else {
    v = transform().forward() * m_AirMovementSpeed * m_ForwardAmount;
  }
  // Carry over the vertical velocity, or gravity and the jump would be wiped out on each animator
  // move.
  v.y = m_Rigidbody->velocity().y;
  m_Rigidbody->setVelocity(v);
}
