#pragma once
// The navigation-marker kit's view of the player: the transform the HUD's
// markers measure from and the camera they project through. Whoever
// switches between walking and driving sets both.

#include "platform/core/engine.h"
#include "platform/core/ref.h"

namespace engine {

class Camera;
class Transform;

class ScreenMarkers final : public EngineModule {
 public:
  Ref<Transform> player;
  Ref<Camera> playerCamera;

  static ScreenMarkers& Get() { return Engine::Current().Module<ScreenMarkers>(); }
};

}  // namespace engine
