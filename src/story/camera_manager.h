#pragma once
// The camera hub of a gameplay scene. Only the brain camera is here so far;
// virtual cameras, focus shots and the orbit input come with the camera work.

#include "core/instance.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace engine {
class Camera;
}

class CameraManager : public engine::Behaviour {
 public:
  RK_COMPONENT(CameraManager, engine::Behaviour)

  engine::Ref<engine::Camera> CameraBrain;

  // The scene's CameraManager, searched for when the stored one is gone.
  static engine::Ref<CameraManager> Instance() { return LazyInstance<CameraManager>::Get(); }

 private:
  void OnCreate() override;
};
