#pragma once
// A shot that sits at `followOffset` from its follow target, in the target's
// own axes, and looks at its look-at target. Without a follow target it
// stays where its transform is; without a look-at target it keeps its
// transform's rotation.

#include "platform/camera/virtual_camera_base.h"

namespace engine {

class VirtualCamera final : public VirtualCameraBase {
 public:
  RK_COMPONENT(VirtualCamera, VirtualCameraBase)

  Vec3 followOffset{0, 2, -5};

 protected:
  CameraState Compute(float dt) override;
};

}  // namespace engine
