/*
 * Moves the object towards a bone by a fraction of the gap each tick and sets its rotation
 * outright. The component sits on GameManager's tick list from enable to disable, so TickUpdate
 * also runs while following is off and returns early. StartLerp turns following on or off,
 * restarts the ramp and handles the change of parent.
 */
#include "story/transform_position_lerp.h"

#include "core/game_manager.h"
#include "platform/animation/animator.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/type_builder.h"

RK_REGISTER(TransformPositionLerp)

void TransformPositionLerp::Describe(engine::TypeBuilder<TransformPositionLerp>& b) {
  b.Field("IsPlayer", &TransformPositionLerp::IsPlayer)
      .Field("MakeChild", &TransformPositionLerp::MakeChild)
      .Field("m_Animator", &TransformPositionLerp::m_Animator)
      .Field("BoneToFollow", &TransformPositionLerp::BoneToFollow)
      .Field("PositionOffset", &TransformPositionLerp::PositionOffset)
      .Field("RotationOffset", &TransformPositionLerp::RotationOffset)
      .Field("LerpPosition", &TransformPositionLerp::LerpPosition)
      .Field("PositionLerpSpeed", &TransformPositionLerp::PositionLerpSpeed)
      .Field("PositionLerpTimer", &TransformPositionLerp::PositionLerpTimer)
      .Field("currentParent", &TransformPositionLerp::currentParent)
      .Field("speed", &TransformPositionLerp::speed);
  b.Op("StartLerp", &TransformPositionLerp::StartLerp)
      .Op("AddUpdate", &TransformPositionLerp::AddUpdate)
      .Op("RemoveUpdate", &TransformPositionLerp::RemoveUpdate)
      .Op("TickUpdate", &TransformPositionLerp::TickUpdate);
}

void TransformPositionLerp::AddUpdate() {
  GameManager::Instance()->m_TickUpdate.Add(Callback::Of<&TransformPositionLerp::TickUpdate>(this));
}

// A missing GameManager is accepted here, whereas AddUpdate needs one to exist.
void TransformPositionLerp::RemoveUpdate() {
  if (auto gm = GameManager::Instance())
    gm->m_TickUpdate.Remove(Callback::Of<&TransformPositionLerp::TickUpdate>(this));
}

void TransformPositionLerp::StartLerp(bool value) {
  // An animator already set is kept; the player is looked up only when there is none.
  if (IsPlayer && !m_Animator) {
    auto gm = GameManager::Instance();
    if (gm) m_Animator = gm->Player;
  }
  LerpPosition = value;
  if (MakeChild) {
    if (value && m_Animator) {
      // Remember where it hung, the scene root included, to put it back there.
      currentParent = transform().parent();
      madeChild_ = true;
      transform().SetParent(&m_Animator->transform(), true);
    } else if (!value && madeChild_) {
      // Without a parent change made earlier by StartLerp, a stop leaves the hierarchy alone.
      madeChild_ = false;
      transform().SetParent(currentParent.Get(), true);
    }
  }
  speed = 0;
  PositionLerpTimer = 0;
}

void TransformPositionLerp::TickUpdate() {
  engine::Animator* a = m_Animator.Get();
  if (!a || !LerpPosition) return;
  float dt = engine::Time::deltaTime();
  PositionLerpTimer += dt;
  // The ramp is full after a millisecond: at 0.016 s the product is 16, clamped to 1.
  if (PositionLerpTimer < 100) speed = engine::Clamp01(1000 * PositionLerpTimer);
  engine::Vec3 bone;
  if (!a->BoneWorld(std::string(engine::HumanBoneName(BoneToFollow)), &bone)) {
    if (!warnedNoBone_) {
      warnedNoBone_ = true;
      engine::Log::Warning("TransformPositionLerp on " + gameObject().name() + ": " + a->gameObject().name() +
                           " has no bone " + std::string(engine::HumanBoneName(BoneToFollow)) +
                           "; following the character itself");
    }
    bone = a->transform().position();
  }
  engine::Transform& t = transform();
  // Uses the rotation set on the previous tick, since this tick's is assigned last.
  engine::Vec3 goal = bone + t.rotation() * PositionOffset;
  // At 60 frames a second each tick closes about 1/60 of the gap, roughly 63% in one second.
  t.setPosition(engine::Lerp(t.position(), goal, engine::Clamp01(dt * speed)));
  t.setRotation(a->transform().rotation() * engine::Quat::Euler(RotationOffset));
}
