/*
 * Waits, a frame at a time, until a GameManager exists, then points the virtual camera at the
 * player model's transform. The wait restarts on each enable, so a re-enabled camera picks up the
 * current player.
 */
#include "story/camera_target_set_player.h"

#include "core/game_manager.h"
#include "platform/animation/animator.h"
#include "platform/camera/virtual_camera_base.h"
#include "platform/core/log.h"
#include "platform/core/type_builder.h"
#include "story/character_controller.h"

RK_REGISTER(CameraTargetSetPlayer)

void CameraTargetSetPlayer::Describe(engine::TypeBuilder<CameraTargetSetPlayer>& b) {
  b.Field("SetFollow", &CameraTargetSetPlayer::SetFollow).Field("SetLookAt", &CameraTargetSetPlayer::SetLookAt);
}

void CameraTargetSetPlayer::OnEnable() { StartSequence(SetWhenReady()); }

engine::Sequence CameraTargetSetPlayer::SetWhenReady() {
  while (!GameManager::Instance()) {
    engine::NextFrame frame;
    co_await frame;
  }
  auto* cam = gameObject().GetComponent<engine::VirtualCameraBase>();
  auto gm = GameManager::Instance();
  // A gap at any step, from Player to its CharacterController to m_Character, leaves model null
  // and ends in the warning below.
  auto* cc = gm->Player ? gm->Player->gameObject().GetComponent<CharacterController>() : nullptr;
  engine::Animator* model = cc ? cc->m_Character.Get() : nullptr;
  if (!cam || !model) {
    engine::Log::Warning("CameraTargetSetPlayer on " + gameObject().name() +
                         (cam ? ": the player has no model to follow" : ": no virtual camera here"));
    co_return;
  }
  // A switched-off flag leaves that target as it was set before.
  if (SetFollow) cam->follow = &model->transform();
  if (SetLookAt) cam->lookAt = &model->transform();
}
