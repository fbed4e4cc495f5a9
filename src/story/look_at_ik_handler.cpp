/*
 * Drives the weight of a look-at IK from the camera's angle and the speed of the player's body.
 * Enabling adds TickUpdate to the game manager's update list and disabling takes it out again,
 * while start-up finds the IK and the body. Each tick makes the look decision afresh, then moves
 * the stored weight toward it.
 */
#include "story/look_at_ik_handler.h"

#include "core/game_manager.h"
#include "platform/animation/animator.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/type_builder.h"
#include "platform/ik/look_at_ik.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/camera.h"

RK_REGISTER(LookAtIKHandler)

void LookAtIKHandler::Describe(engine::TypeBuilder<LookAtIKHandler>& b) {
  b.Field("camera", &LookAtIKHandler::camera)
      .Field("viewAngle", &LookAtIKHandler::viewAngle)
      .Field("LIK", &LookAtIKHandler::LIK)
      .Field("m_RigidBody", &LookAtIKHandler::m_RigidBody)
      .Field("look", &LookAtIKHandler::look)
      .Field("w", &LookAtIKHandler::w);
  b.Op("AddUpdate", &LookAtIKHandler::AddUpdate)
      .Op("RemoveUpdate", &LookAtIKHandler::RemoveUpdate)
      .Op("TickUpdate", &LookAtIKHandler::TickUpdate);
}

void LookAtIKHandler::AddUpdate() {
  GameManager::Instance()->m_TickUpdate.Add(Callback::Of<&LookAtIKHandler::TickUpdate>(this));
}

void LookAtIKHandler::RemoveUpdate() {
  // The check lets disabling go through when the game manager is already gone.
  if (auto gm = GameManager::Instance()) gm->m_TickUpdate.Remove(Callback::Of<&LookAtIKHandler::TickUpdate>(this));
}

void LookAtIKHandler::OnStart() {
  LIK = gameObject().GetComponent<engine::LookAtIK>();
  auto gm = GameManager::Instance();
  // Without a player the reference stays empty, and TickUpdate then goes by the angle alone.
  if (gm && gm->Player) m_RigidBody = gm->Player->gameObject().GetComponent<engine::Rigidbody>();
}

void LookAtIKHandler::TickUpdate() {
  engine::Camera* cam = camera.Get();
  engine::LookAtIK* ik = LIK.Get();
  if (!cam || !ik) {
    if (!warned_) {
      warned_ = true;
      engine::Log::Warning("LookAtIKHandler on " + gameObject().name() +
                           (cam ? " has no LookAtIK" : " has no camera to turn to"));
    }
    return;
  }
  engine::Vec3 toCamera = cam->transform().position() - transform().position();
  // With the default 150 the limit is 75 degrees: a camera 90 degrees off forward turns the look
  // on, one 30 degrees off turns it off.
  look = engine::Angle(transform().forward(), toCamera) >= viewAngle / 2;
  if (engine::Rigidbody* rb = m_RigidBody.Get(); rb && rb->velocity().Magnitude() > 1) look = false;
  // A rate of 2 per second makes a full fade last half a second; a 0.02 s frame moves the weight
  // by 0.04.
  w = engine::MoveTowardsF(w, look ? 1.0f : 0.0f, 2 * engine::Time::deltaTime());
  ik->weight = w;
}
