#pragma once
// The desktop window around a running engine: an SDL2 window with an
// OpenGL 3.3 core context, the 3D scene through the main camera, the UI
// trees through Dear ImGui, keyboard, gamepad and mouse input, window focus
// as application focus, and audio. It reads the engine's state to draw and
// changes the game only through input, focus and button presses.
//
// One Frontend at a time (ImGui and SDL are process-wide). The engine must
// outlive it.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "desktop/service_overlay.h"
#include "desktop/ui_pointer.h"
#include "desktop/world_geometry.h"
#include "platform/settings/settings.h"
#include "platform/text/string_table.h"

struct SDL_Window;
union SDL_Event;

namespace engine {
class Engine;
}

namespace desktop {

class AudioOutput;
struct Controls;
class GlyphAtlas;
class InputMapper;
class SettingsPanel;
class TextShaper;
class SceneRenderer;
class UiRenderer;

struct FrontendConfig {
  int width = 1280;
  int height = 720;
  bool fullscreen = false;
  // The window follows the player's display settings as they change (and
  // they follow the window when it is resized); a screenshot run keeps its size.
  bool followDisplaySettings = true;
  bool vsync = true;
  std::string title = "Rickshaw Driver";
};

class Frontend {
 public:
  explicit Frontend(engine::Engine& e);
  ~Frontend();
  Frontend(const Frontend&) = delete;
  Frontend& operator=(const Frontend&) = delete;

  // Opens the window and the GL context; false with `error` set when there is no display or no GL 3.3.
  bool Open(const FrontendConfig& config, std::string* error);

  // Handles the window's pending events. With acceptInput false only closing
  // and resizing are handled (a screenshot run stays as scripted). Returns
  // false once the player closed the window.
  bool PumpEvents(bool acceptInput = true);
  // One event, as PumpEvents handles it (tests feed events here).
  void HandleEvent(const SDL_Event& e);
  // Draws the engine's current state into the back buffer.
  void Render();
  void Present();
  // Waits until the GL driver has drawn everything asked (for honest frame timing).
  void Finish();
  // The back buffer as rows of RGBA from the top; call after Render, before Present.
  std::vector<uint8_t> ReadPixels(int* width, int* height) const;
  bool SavePng(const std::string& path) const;

  // Presses the scene's resume button ("ResumeButton" or "Resume") when one
  // can be pressed (the pause panel is open), else its pause button
  // ("PauseButton"); false when neither can.
  bool PressPause();

  int windowWidth() const;
  int windowHeight() const;
  bool vsyncActive() const { return vsync_; }
  int lastDrawCalls() const;
  void setOverlay(bool on) { overlay_ = on; }
  AudioOutput& audio() { return *audio_; }
  const UiRenderer& ui() const { return *ui_; }
  const SceneRenderer& sceneRenderer() const { return *scene_; }
  SettingsPanel& settingsPanel() { return *panel_; }
  const engine::StringTable& strings() const { return strings_; }

 private:
  void DrawOverlay();
  // Follows a change of the player's settings: language, window, bindings' file.
  void ApplySettings();
  void ControlsEdited(const Controls& c);

  engine::Engine& engine_;
  SDL_Window* window_ = nullptr;
  void* gl_ = nullptr;
  bool imgui_ = false;
  bool vsync_ = false;
  bool overlay_ = false;
  bool acceptInput_ = true;
  std::unique_ptr<SceneRenderer> scene_;
  std::unique_ptr<UiRenderer> ui_;
  std::unique_ptr<InputMapper> input_;
  std::unique_ptr<AudioOutput> audio_;
  UiPointer pointer_;
  std::unique_ptr<TextShaper> shaper_;
  std::unique_ptr<GlyphAtlas> atlas_;
  std::unique_ptr<SettingsPanel> panel_;
  engine::StringTable strings_;
  engine::Language language_ = engine::Language::English;
  uint64_t appliedSettings_ = ~uint64_t(0);
  bool followDisplay_ = true;
  ServiceOverlay services_;  // ads, banners and toasts of the services, over everything
  std::vector<WorldVertex> world_;  // this frame's lines and particles
  double lastFrameMs_ = 0;
  uint64_t lastCounter_ = 0;
};

}  // namespace desktop
