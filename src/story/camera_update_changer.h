#pragma once
// Sets the camera brain's update method when called from a hook list.

#include "platform/camera/virtual_camera_brain.h"
#include "platform/core/component.h"

class CameraUpdateChanger : public engine::Behaviour {
 public:
  RK_COMPONENT(CameraUpdateChanger, engine::Behaviour)

  engine::BrainUpdateMethod m_UpdateMethod = engine::BrainUpdateMethod::SmartUpdate;

  void ChangeCameraUpdateMode();
};
