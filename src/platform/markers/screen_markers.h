#pragma once
// The navigation-marker kit's view of the player: the transform the HUD's
// markers measure from and the camera they project through. Whoever
// switches between walking and driving sets both; each run of the game
// starts with neither.

#include <cstdint>

#include "platform/core/engine.h"
#include "platform/core/ref.h"

namespace engine {

class Camera;
class Transform;

struct ScreenMarkers {
  Ref<Transform> player;
  Ref<Camera> playerCamera;

  static ScreenMarkers& Get() {
    static ScreenMarkers m;
    static uint64_t run = 0;
    if (run != Engine::RunId()) {
      run = Engine::RunId();
      m = ScreenMarkers{};
    }
    return m;
  }
};

}  // namespace engine
