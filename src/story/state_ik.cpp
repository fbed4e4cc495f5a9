/*
 * Turns hand IK on or off in one call, SetIk, which moves three things together: the optional
 * lerp, the body's hand effectors and the hand posers. It is reached from actions, from enable and
 * disable when Manual is false, and from Reset. Each reference is optional, and a missing one
 * skips only its own part.
 */
#include "story/state_ik.h"

#include "core/game_manager.h"
#include "platform/animation/animator.h"
#include "platform/core/log.h"
#include "platform/core/type_builder.h"
#include "platform/ik/full_body_ik.h"
#include "platform/ik/hand_poser.h"
#include "story/transform_position_lerp.h"

RK_REGISTER(StateIK)

void StateIK::Describe(engine::TypeBuilder<StateIK>& b) {
  b.Field("Manual", &StateIK::Manual)
      .Field("IsPlayer", &StateIK::IsPlayer)
      .Field("Body", &StateIK::Body)
      .Field("EffectPostion", &StateIK::EffectPostion)
      .Field("EffectRotation", &StateIK::EffectRotation)
      .Field("RightHand", &StateIK::RightHand)
      .Field("LeftHand", &StateIK::LeftHand)
      .Field("RightHandPoser", &StateIK::RightHandPoser)
      .Field("LeftHandPoser", &StateIK::LeftHandPoser)
      .Field("RightHandPoseTransfrom", &StateIK::RightHandPoseTransfrom)
      .Field("LeftHandPoseTransForm", &StateIK::LeftHandPoseTransForm)
      .Field("m_lerp", &StateIK::m_lerp)
      .Field("DefaultPos", &StateIK::DefaultPos)
      .Field("DefaultRot", &StateIK::DefaultRot)
      .Angles();
  b.Op("SetIk", &StateIK::SetIk).Op("Reset", &StateIK::Reset);
}

// Keeps the world position and rotation at creation, replacing values loaded from scene data, as
// the pose Reset returns to.
void StateIK::OnCreate() {
  DefaultPos = transform().position();
  DefaultRot = transform().rotation();
}

void StateIK::OnEnable() {
  if (!Manual) SetIk(true);
}

void StateIK::OnDisable() {
  if (!Manual) SetIk(false);
}

void StateIK::SetIk(bool status) {
  float w = status ? 1.0f : 0.0f;
  if (!m_lerp) m_lerp = gameObject().GetComponent<TransformPositionLerp>();
  // The search repeats on each call until it succeeds, so a player character that appears later is
  // still picked up.
  if (IsPlayer && !Body) {
    auto gm = GameManager::Instance();
    if (gm && gm->Player) Body = gm->Player->gameObject().GetComponentInChildren<engine::FullBodyIK>(true);
  }
  if (m_lerp) m_lerp->StartLerp(status);
  if (engine::FullBodyIK* body = Body.Get()) {
    auto reach = [&](engine::IKEffector& e, engine::Transform* target) {
      if (!target) return;
      // The target is assigned when switching off too; only the weight tells on from off, 1 or 0.
      // A weight whose flag is false is left as it was, not set to zero.
      e.target = target;
      if (EffectPostion) e.positionWeight = w;
      if (EffectRotation) e.rotationWeight = w;
    };
    reach(body->leftHandEffector, LeftHand.Get());
    reach(body->rightHandEffector, RightHand.Get());
  } else if ((LeftHand || RightHand) && !warned_) {
    warned_ = true;
    engine::Log::Warning("StateIK on " + gameObject().name() + " has no full-body IK to move the hands with");
  }
  auto pose = [&](engine::HandPoser* poser, engine::Transform* root) {
    if (!poser) return;
    // The pose root changes only on switching on; switching off leaves the last one in place and
    // just disables the poser.
    if (status) poser->poseRoot = root;
    poser->setEnabled(status);
  };
  pose(RightHandPoser.Get(), RightHandPoseTransfrom.Get());
  pose(LeftHandPoser.Get(), LeftHandPoseTransForm.Get());
}

// The pose is restored after SetIk, which also starts the lerp in its off direction.
void StateIK::Reset() {
  SetIk(false);
  transform().SetPositionAndRotation(DefaultPos, DefaultRot);
}
