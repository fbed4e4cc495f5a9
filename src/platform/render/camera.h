#pragma once
// A view into the scene. The frontend renders through the enabled camera of
// highest depth on an active object (the virtual-camera brain drives it).

#include "platform/core/component.h"
#include "platform/core/layer_mask.h"
#include "platform/core/type_builder_fwd.h"
#include "platform/math/vec.h"

namespace engine {

// Skybox: the frontend draws a sky from the background colour (its zenith)
// and the sun; SolidColor: the plain background colour.
enum class CameraClearFlags { Skybox, SolidColor };

class Camera final : public Behaviour {
 public:
  RK_COMPONENT(Camera, Behaviour)

  float fieldOfView = 60;  // vertical, degrees
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000;
  float depth = 0;
  LayerMask cullingMask = LayerMask::Everything();  // layers drawn
  Color backgroundColor{0.45f, 0.62f, 0.8f, 1};
  CameraClearFlags clearFlags = CameraClearFlags::Skybox;

  // The camera the frontend uses: enabled, active, highest depth.
  static Camera* Main();
};

class Light final : public Behaviour {
 public:
  RK_COMPONENT(Light, Behaviour)

  Color color{1, 0.96f, 0.9f, 1};
  float intensity = 1;
};

}  // namespace engine
