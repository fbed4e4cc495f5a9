#pragma once
// A focus shot: after a delay one virtual camera comes in with a start
// blend (optionally following and looking at the player), the HUD hides and
// the controls go off, the start hooks run, the shot holds, then hands back
// with an end blend, runs its end hooks and brings HUD and controls back.
// With EndManually it holds until FocusEnd().

#include "platform/camera/camera_blend.h"
#include "platform/core/component.h"
#include "platform/core/hook_list.h"
#include "platform/core/ref.h"
#include "platform/core/sequence.h"

namespace engine {
class VirtualCameraBase;
}

class CameraFocus : public engine::Behaviour {
 public:
  RK_COMPONENT(CameraFocus, engine::Behaviour)

  float FocusTimer = 5;  // seconds the shot holds after its start hooks
  int Priority = 11;     // given to the focus camera
  engine::BlendDefinition BlendModeStart{engine::CameraBlendStyle::EaseInOut, 2};
  engine::BlendDefinition BlendModeEnd{engine::CameraBlendStyle::EaseInOut, 2};
  bool OffControls = true;     // HUD hidden and controls off during the shot
  bool OnControls = true;      // HUD shown and controls on after it
  float StartDelay = 0;        // seconds before the shot
  float StartEventDelay = 0;   // seconds from the camera switch to the start hooks
  float EndEventDelay = 0;     // seconds from dropping the camera to the end hooks
  bool EndManually = false;    // hold until FocusEnd()
  engine::Ref<engine::VirtualCameraBase> VirtualCameraFocus;
  bool FollowPlayer = false;
  bool LookAtPlayer = false;
  bool DisableAtEnd = true;    // switch the shot's own object off after a manual end
  engine::HookList On_VirtualCameraFocus_Start;
  engine::HookList On_VirtualCameraFocus_End;

  void Focus();
  void FocusEnd();

 private:
  void OnStart() override;
  engine::Sequence FocusShot();
  engine::Sequence EndShot();
  void Release();
  void RestoreHud();
};
