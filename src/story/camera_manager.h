#pragma once
// The camera hub of a gameplay scene: the brain on the output camera, the
// orbit camera around the on-foot character (fed from "Mouse X" and
// "Mouse Y" while the on-foot controls are on), a default shake, and the
// brain's update method and default blend for the other story classes.
// One per gameplay scene.

#include "core/instance.h"
#include "core/update_optimizer.h"
#include "platform/camera/camera_blend.h"
#include "platform/camera/virtual_camera_brain.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace engine {
class Camera;
class FreeLookCamera;
class ImpulseSource;
}  // namespace engine
class ControllerInputManager;
class GameManager;

class CameraManager : public engine::Behaviour, public IUpdateOptimizer {
 public:
  RK_COMPONENT(CameraManager, engine::Behaviour)

  bool InitFromGameManager = true;                        // Init from GameManager's initialisation list
  engine::Ref<engine::VirtualCameraBrain> CameraBrain;    // also what cutscenes' "Camera" tracks bind to
  engine::Ref<engine::FreeLookCamera> MainCamera;         // the orbit camera around the on-foot character
  engine::Ref<engine::ImpulseSource> DefaultCameraShaker;

  // ---- runtime ----
  engine::Ref<engine::Camera> camera;  // the output camera on the brain's object
  engine::Ref<GameManager> gameManager;
  engine::Ref<ControllerInputManager> Controller;

  // The scene's CameraManager, searched for when the stored one is gone.
  static engine::Ref<CameraManager> Instance() { return LazyInstance<CameraManager>::Get(); }

  void Init();
  void Shake();
  void ChangeCameraUpdateMode(engine::BrainUpdateMethod m_UpdateMethod);
  void CameraRotateTo(float X);
  void BlendModeChange(engine::BlendDefinition Blend);
  void CameraInputCheck();

  void AddUpdate() override;
  void RemoveUpdate() override;
  void TickUpdate() override { CameraInputCheck(); }

 private:
  void OnCreate() override;
  void OnStart() override;
  void OnEnable() override { AddUpdate(); }
  void OnDisable() override { RemoveUpdate(); }

  bool warnedNoController_ = false;
};
