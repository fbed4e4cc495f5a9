/*
 * Plays a camera shot as a chain of timed waits. Focus starts FocusShot, which switches the camera
 * in, sets HUD and controls, runs the start hooks and holds. It then ends through Release and
 * RestoreHud, or leaves both to the EndShot that FocusEnd starts. The shot relies on
 * VirtualCameraFocus being set and on the GameManager and CameraManager instances.
 */
#include "story/camera_focus.h"

#include "core/game_manager.h"
#include "platform/animation/animator.h"
#include "platform/camera/virtual_camera_base.h"
#include "platform/core/game_object.h"
#include "platform/core/type_builder.h"
#include "story/camera_manager.h"
#include "story/registry_calls.h"

RK_REGISTER(CameraFocus)

void CameraFocus::Describe(engine::TypeBuilder<CameraFocus>& b) {
  b.Field("FocusTimer", &CameraFocus::FocusTimer)
      .Field("Priority", &CameraFocus::Priority)
      .Field("BlendModeStart", &CameraFocus::BlendModeStart)
      .Field("BlendModeEnd", &CameraFocus::BlendModeEnd)
      .Field("OffControls", &CameraFocus::OffControls)
      .Field("OnControls", &CameraFocus::OnControls)
      .Field("StartDelay", &CameraFocus::StartDelay)
      .Field("StartEventDelay", &CameraFocus::StartEventDelay)
      .Field("EndEventDelay", &CameraFocus::EndEventDelay)
      .Field("EndManually", &CameraFocus::EndManually)
      .Field("VirtualCameraFocus", &CameraFocus::VirtualCameraFocus)
      .Field("FollowPlayer", &CameraFocus::FollowPlayer)
      .Field("LookAtPlayer", &CameraFocus::LookAtPlayer)
      .Field("DisableAtEnd", &CameraFocus::DisableAtEnd)
      .Field("On_VirtualCameraFocus_Start", &CameraFocus::On_VirtualCameraFocus_Start)
      .Field("On_VirtualCameraFocus_End", &CameraFocus::On_VirtualCameraFocus_End);
  b.Op("Focus", &CameraFocus::Focus).Op("FocusEnd", &CameraFocus::FocusEnd);
}

void CameraFocus::OnStart() {
  // Keeps the focus camera out of the picture until a shot switches it on.
  if (VirtualCameraFocus) VirtualCameraFocus->gameObject().SetActive(false);
}

void CameraFocus::Focus() { StartSequence(FocusShot()); }

void CameraFocus::FocusEnd() { StartSequence(EndShot()); }

void CameraFocus::Release() {
  engine::VirtualCameraBase& cam = *VirtualCameraFocus;
  cam.gameObject().SetActive(false);
  cam.priority = 0;
}

void CameraFocus::RestoreHud() {
  On_VirtualCameraFocus_End.Run();
  // The HUD call takes the opposite sense of the controls call: with OnControls true, Focus gets
  // false and SetControlls gets true.
  registry_calls::Invoke(registry_calls::Find("UIManager"), "Focus", {!OnControls});
  GameManager::Instance()->SetControlls(OnControls);
}

// With the default times the camera comes on and the start hooks run almost at once, the end blend
// is set after about 5 s, and the camera drops and the end hooks run about 0.1 s later.
engine::Sequence CameraFocus::FocusShot() {
  engine::WaitSeconds delay{StartDelay};
  co_await delay;
  // Set before the camera comes on, so that the switch to it uses this blend.
  CameraManager::Instance()->BlendModeChange(BlendModeStart);
  engine::VirtualCameraBase& cam = *VirtualCameraFocus;
  cam.gameObject().SetActive(true);
  cam.priority = Priority;
  if (FollowPlayer || LookAtPlayer) {
    engine::Transform* player = &GameManager::Instance()->Player->transform();
    if (FollowPlayer) cam.follow = player;
    if (LookAtPlayer) cam.lookAt = player;
  }
  registry_calls::Invoke(registry_calls::Find("UIManager"), "Focus", {OffControls});
  GameManager::Instance()->SetControlls(!OffControls);

  engine::WaitSeconds startEvent{StartEventDelay};
  co_await startEvent;
  On_VirtualCameraFocus_Start.Run();

  engine::WaitSeconds hold{FocusTimer};
  co_await hold;
  CameraManager::Instance()->BlendModeChange(BlendModeEnd);

  engine::WaitSeconds settle{0.1f};
  co_await settle;
  // The end blend is already in place here, while camera, HUD and controls stay as they are until
  // EndShot.
  if (EndManually) co_return;
  Release();

  engine::WaitSeconds endEvent{EndEventDelay};
  co_await endEvent;
  RestoreHud();
}

engine::Sequence CameraFocus::EndShot() {
  Release();
  engine::WaitSeconds endEvent{EndEventDelay};
  co_await endEvent;
  RestoreHud();
  // Comes last, after the wait and the end hooks; with DisableAtEnd false the object is set active
  // instead.
  gameObject().SetActive(!DisableAtEnd);
}
