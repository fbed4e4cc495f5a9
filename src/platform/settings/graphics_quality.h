#pragma once
// What the player asks of the 3D view: shadows on or off, and the share of
// the window's resolution the scene is drawn at (the UI is always drawn at
// the window's). The renderer reads it from the settings each frame
// (Engine::settings().values().graphics); it is all it needs to know of them.

namespace engine {

struct GraphicsQuality {
  bool shadows = true;
  float renderScale = 1;  // 0.5 to 1

  static constexpr float kMinRenderScale = 0.5f;
  bool operator==(const GraphicsQuality&) const = default;
};

}  // namespace engine
