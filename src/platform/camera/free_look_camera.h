#pragma once
// A shot orbiting its follow target, steered by two axes: the horizontal
// axis is the angle around the target in degrees (0 behind the target's
// world forward, growing clockwise seen from above), the vertical axis 0..1
// raises the camera from the target's height to twice `height`. Each axis
// moves by its input times maxSpeed per second; the input is the virtual
// axis named by inputAxisName, or inputAxisValue when the name is empty.

#include <string>

#include "platform/camera/virtual_camera_base.h"

namespace engine {

struct CameraAxis {
  RK_RECORD(CameraAxis)
  float value = 0;
  float maxSpeed = 300;  // per second at full input (degrees for x, share for y)
  std::string inputAxisName;
  float inputAxisValue = 0;
};

class FreeLookCamera final : public VirtualCameraBase {
 public:
  RK_COMPONENT(FreeLookCamera, VirtualCameraBase)

  CameraAxis xAxis{0, 300, "Mouse X", 0};
  CameraAxis yAxis{0.5f, 2, "Mouse Y", 0};
  float radius = 4;  // metres from the target, horizontally
  float height = 1.5f;  // metres above the target at yAxis 0.5

 protected:
  CameraState Compute(float dt) override;
};

}  // namespace engine
