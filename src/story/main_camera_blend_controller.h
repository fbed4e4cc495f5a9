#pragma once
// Sets the camera brain's default blend when called from a hook list (the
// brain is switched off and on around the change).

#include "platform/camera/camera_blend.h"
#include "platform/core/component.h"

class MainCameraBlendController : public engine::Behaviour {
 public:
  RK_COMPONENT(MainCameraBlendController, engine::Behaviour)

  engine::BlendDefinition Blend{engine::CameraBlendStyle::HardIn, 0.5f};

  void setCamera();
};
