/*
 * Owns the window, its OpenGL context and what is drawn or heard through them, and stands between
 * SDL and the engine. Open builds the parts in order of need; the destructor releases the scene
 * renderer and glyph atlas before the context. A frame goes through PumpEvents, which turns events
 * into engine input, then Render, which applies changed settings, draws the world and the UI over
 * it and syncs the sound, then Present. acceptInput_ decides whether the player's events reach the
 * game, and appliedSettings_ holds the settings revision last acted on.
 */
#include "desktop/frontend.h"

#include <SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cstdio>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "desktop/audio_output.h"
#include "desktop/gl.h"
#include "desktop/input_mapper.h"
#include "desktop/glyph_atlas.h"
#include "desktop/scene_renderer.h"
#include "desktop/settings_panel.h"
#include "desktop/text_shaper.h"
#include "desktop/ui_renderer.h"
#include "platform/assets/assets.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/scene_manager.h"
#include "platform/device/device.h"
#include "platform/input/player_input.h"
#include "platform/particles/particle_system.h"
#include "platform/camera/virtual_camera_brain.h"
#include "platform/render/camera.h"
#include "platform/render/line_renderer.h"
#include "platform/settings/settings_store.h"
#include "platform/ui/button.h"
#include "platform/vehicle/vehicle_controller.h"

namespace desktop {

namespace {

// Lines on the "Path" layer are the guidance ribbon: they keep clear of the
// player's vehicle, which the route starts under.
struct GuidanceStyle {
  explicit GuidanceStyle(engine::Engine& e) : pathLayer(e.scenes().LayerIndex("Path")) {
    if (auto* v = engine::VehicleController::ActivePlayer()) vehicle = Footprint::Of(v->gameObject());
    // The style points into this same object, so a copy would still refer to the first one's
    // vehicle, and styles returned by For are good only while this object lives.
    style.keepOut = &vehicle;
    if (e.settings().values().ribbonColour == engine::RibbonColour::ColourBlindSafe) {
      style.colour = engine::kColourBlindSafeRibbon;
      style.edges = engine::kColourBlindSafeRibbonEdges;
    }
  }
  LineStyle For(const engine::GameObject& go) const { return go.layer() == pathLayer ? style : LineStyle{}; }

  int pathLayer;
  Footprint vehicle;
  LineStyle style;
};

}  // namespace

Frontend::Frontend(engine::Engine& e) : engine_(e) {}

Frontend::~Frontend() {
  // Set once both backends are running, so an Open that failed earlier skips this. The backends go
  // before the ImGui context they work with.
  if (imgui_) {
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
  }
  scene_.reset();  // GL objects go while the context lives
  atlas_.reset();
  audio_.reset();
  input_.reset();
  if (gl_) SDL_GL_DeleteContext(gl_);
  if (window_) SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER);
}

bool Frontend::Open(const FrontendConfig& cfg, std::string* error) {
#if defined(__GLIBC__)
  // The GL driver (the software one above all) frees and takes back the same
  // large blocks every frame; handing them back to the system in between cost
  // a page fault per page per frame.
  mallopt(M_TRIM_THRESHOLD, 256 << 20);
  mallopt(M_TOP_PAD, 16 << 20);
  // Blocks below 32 MB come from the heap; larger ones may get a mapping of their own, which goes
  // back to the system as soon as it is freed.
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
#endif
  // SDL keeps only its latest error, so this must run before another SDL call. Whatever Open has
  // made by then stays in the members for the destructor to release.
  auto fail = [&](const std::string& what) {
    if (error) *error = what + ": " + SDL_GetError();
    return false;
  };
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return fail("cannot start the video system");
  // A missing gamepad subsystem only costs gamepad play.
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
    engine::Log::Warning(std::string("No gamepad support: ") + SDL_GetError());

  // These take effect when the window and context are created, so they must be set before both.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  followDisplay_ = cfg.followDisplaySettings;
  window_ = SDL_CreateWindow(cfg.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, cfg.width, cfg.height,
                             SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI |
                                 (cfg.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0));
  if (!window_) return fail("cannot open a window");
  gl_ = SDL_GL_CreateContext(window_);
  if (!gl_) return fail("cannot create an OpenGL 3.3 core context");
  SDL_GL_MakeCurrent(window_, gl_);
  // Holds what the driver granted rather than what was asked for, since setting the interval can
  // fail.
  vsync_ = cfg.vsync && SDL_GL_SetSwapInterval(1) == 0;
  engine::Log::Info(std::string("OpenGL ") + reinterpret_cast<const char*>(glGetString(GL_VERSION)) + " on " +
                    reinterpret_cast<const char*>(glGetString(GL_RENDERER)));

  IMGUI_CHECKVERSION();
  ImGui::CreateContext();
  ImGuiIO& io = ImGui::GetIO();
  // Null names keep ImGui from writing its settings and log files to the working directory.
  io.IniFilename = nullptr;
  io.LogFilename = nullptr;
  ui_ = std::make_unique<UiRenderer>();
  ui_->LoadFonts();
  ImGui_ImplSDL2_InitForOpenGL(window_, gl_);
  ImGui_ImplOpenGL3_Init("#version 330 core");
  imgui_ = true;

  scene_ = std::make_unique<SceneRenderer>();
  // From here on models keep their vertices and images for drawing.
  engine_.assets().setLoadGraphics(true);
  input_ = std::make_unique<InputMapper>(Controls::Load(engine_.config().dataDir, engine_.config().assetsDir));
  shaper_ = std::make_unique<TextShaper>();
  atlas_ = std::make_unique<GlyphAtlas>(*shaper_);
  // The string table is handed over by address before it is loaded. ApplySettings fills it on the
  // first Render and replaces it when the language changes, without calling SetText again.
  ui_->SetText(shaper_.get(), atlas_.get(), &strings_);
  // With an empty data folder Load skips the player's file, so the panel gets the default bindings
  // beside the current ones.
  Controls defaults = Controls::Load("", engine_.config().assetsDir);
  panel_ = std::make_unique<SettingsPanel>(engine_.settings(), input_->controls(), std::move(defaults),
                                           [this](const Controls& c) { ControlsEdited(c); });
  audio_ = std::make_unique<AudioOutput>();
  engine_.device().screenWidth = cfg.width;
  engine_.device().screenHeight = cfg.height;
  // Started here so that the first frame's time does not include the work of opening.
  lastCounter_ = SDL_GetPerformanceCounter();
  return true;
}

// Measured in window units, as mouse positions are. On a high-density display the drawable area
// has more pixels than this.
int Frontend::windowWidth() const {
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  return w;
}

int Frontend::windowHeight() const {
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  return h;
}

bool Frontend::PumpEvents(bool acceptInput) {
  acceptInput_ = acceptInput;
  bool open = true;
  SDL_Event ev;
  while (SDL_PollEvent(&ev)) {
    // A close request only changes the result. The event is still handled and the queue emptied,
    // and the caller decides to stop.
    if (ev.type == SDL_QUIT ||
        (ev.type == SDL_WINDOWEVENT && ev.window.event == SDL_WINDOWEVENT_CLOSE))
      open = false;
    HandleEvent(ev);
  }
  // Applied once, after the whole queue, so the engine sees the state that all of this frame's
  // events lead to.
  if (acceptInput) input_->Apply(engine::PlayerInput(engine_));
  return open;
}

// An event goes to the first that takes it: the window branch, the open settings panel, services_,
// then the pointer and the mapper. Window events are handled even when input is not accepted,
// because the device's screen size must follow the window; all others are dropped then.
void Frontend::HandleEvent(const SDL_Event& ev) {
  float w = static_cast<float>(windowWidth()), h = static_cast<float>(windowHeight());
  const engine::SceneManager& scenes = engine_.scenes();
  if (ev.type == SDL_WINDOWEVENT) {
    // A screenshot or a replay keeps to its script: the window's focus is not the game's then.
    engine::PlayerInput in(engine_);
    if (ev.window.event == SDL_WINDOWEVENT_FOCUS_GAINED && !engine_.focused() && acceptInput_) in.Focus(true);
    if (ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
      // Without focus the button's release may never arrive here, which would leave a press
      // hanging.
      pointer_.Cancel();
      if (engine_.focused() && acceptInput_) in.Focus(false);
    }
    if (ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
      engine_.device().screenWidth = ev.window.data1;
      engine_.device().screenHeight = ev.window.data2;
      // A window the player sized by hand opens at that size next time.
      bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
      engine::SettingsStore& store = engine_.settings();
      // A full-screen size is the display's and not a choice of the player's, so storing it would
      // lose the size to return to.
      if (followDisplay_ && !full && acceptInput_) {
        engine::Settings s = store.values();
        s.windowWidth = std::max(engine::Settings::kMinWidth, ev.window.data1);
        s.windowHeight = std::max(engine::Settings::kMinHeight, ev.window.data2);
        // If nothing else was waiting, the new revision is marked as applied, because the window
        // already has this size. If another change was waiting, say revision 6 applied and 7
        // stored, the mark stays at 6 so that ApplySettings still acts on it.
        bool applied = appliedSettings_ == store.revision();
        store.Set(s);
        if (applied) appliedSettings_ = store.revision();
      }
    }
    input_->HandleEvent(ev, false);
    return;
  }
  if (!acceptInput_) return;
  if (engine_.settings().panelOpen()) {
    // The panel takes everything; the mapper only hears of gamepads and released keys.
    panel_->HandleEvent(ev, w, h);
    // A key held while the panel opens is let go under it. Without the release the mapper would go
    // on taking it as down after the panel closes.
    if (ev.type == SDL_CONTROLLERDEVICEADDED || ev.type == SDL_CONTROLLERDEVICEREMOVED || ev.type == SDL_KEYUP)
      input_->HandleEvent(ev, true);
    return;
  }
  if (services_.HandleEvent(engine_, ev, w, h)) return;
  switch (ev.type) {
    case SDL_MOUSEBUTTONDOWN:
      if (ev.button.button == SDL_BUTTON_LEFT)
        pointer_.Down(scenes, {float(ev.button.x), float(ev.button.y)}, w, h);
      break;
    case SDL_MOUSEBUTTONUP:
      if (ev.button.button == SDL_BUTTON_LEFT) pointer_.Up(scenes, {float(ev.button.x), float(ev.button.y)}, w, h);
      break;
    case SDL_MOUSEMOTION:
      // Motion counts for the pointer only as a drag, with the left button held.
      if (ev.motion.state & SDL_BUTTON_LMASK) pointer_.Move(scenes, {float(ev.motion.x), float(ev.motion.y)}, w, h);
      break;
    case SDL_KEYDOWN:
      // Key repeats are ignored, or holding the key would switch the overlay on and off.
      if (ev.key.keysym.scancode == SDL_SCANCODE_F3 && !ev.key.repeat) overlay_ = !overlay_;
      if (ev.key.keysym.scancode == SDL_SCANCODE_F11 && !ev.key.repeat) {
        engine::Settings s = engine_.settings().values();
        s.fullscreen = !s.fullscreen;
        engine_.settings().Set(s);
        // When the window follows the settings, the next Render makes this change. Otherwise
        // ApplySettings leaves the window alone, so it is done here.
        if (!followDisplay_) SDL_SetWindowFullscreen(window_, s.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
      }
      break;
    default: break;
  }
  // Comes after the switch, so that pointer_ has already dealt with this press or release when it
  // is asked whether the UI holds it.
  if (input_->HandleEvent(ev, pointer_.capturedByUi())) PressPause();
}

// Clicks the first active, pressable button, trying one name in all loaded scenes before the next,
// so a resume button in the last scene still wins over a pause button in the first. Returns false
// when there is none to press.
bool Frontend::PressPause() {
  // The HUD names its pause and resume buttons so. An open pause panel's
  // resume button comes first: the pause button may still be pressable under it.
  for (const char* name : {"ResumeButton", "Resume", "PauseButton"})
    for (engine::Scene* s : engine_.scenes().loadedScenes())
      for (const auto& go : s->objects()) {
        if (go->name() != name || !go->activeInHierarchy()) continue;
        auto* b = go->GetComponent<engine::Button>();
        if (!b || !b->IsPressable()) continue;
        // Returning at once keeps one press to one click, and the loops do not go on over objects
        // that the click may have changed.
        return engine::PlayerInput(engine_).Click(*b);
      }
  return false;
}

void Frontend::Render() {
  uint64_t now = SDL_GetPerformanceCounter();
  lastFrameMs_ = double(now - lastCounter_) * 1000.0 / double(SDL_GetPerformanceFrequency());
  lastCounter_ = now;

  // Done before any size is read, because it may resize the window or change its mode.
  ApplySettings();
  atlas_->BeginFrame();
  int dw = 0, dh = 0;
  SDL_GL_GetDrawableSize(window_, &dw, &dh);
  const engine::Camera* cam = engine::VirtualCameraBrain::ViewCamera();
  const engine::GraphicsQuality& quality = engine_.settings().values().graphics;
  scene_->setShadows(quality.shadows);
  scene_->setRenderScale(quality.renderScale);
  CameraView view = scene_->Begin(cam, dw, dh);
  // Without a camera the world is left out, but the frame is still begun and ended and the UI is
  // drawn.
  if (cam) {
    scene_->DrawMeshes(engine_.scenes(), *cam, view);
    world_.clear();
    // Made anew for each frame, since the vehicle moves and the ribbon colour can change in the
    // settings.
    GuidanceStyle guidance(engine_);
    for (engine::Scene* s : engine_.scenes().loadedScenes())
      for (const auto& go : s->objects()) {
        if (!go->activeInHierarchy() || !cam->cullingMask.Contains(go->layer())) continue;
        for (auto* line : go->GetComponents<engine::LineRenderer>())
          if (line->enabled()) AppendLine(*line, view.eye, world_, guidance.For(*go));
        for (auto* ps : go->GetComponents<engine::ParticleSystem>())
          if (ps->enabled()) AppendParticles(*ps, view.right, view.up, world_);
      }
    // Lines and particles from all scenes are gathered first and drawn together, after the meshes.
    scene_->DrawWorldTriangles(world_, view);
  }
  scene_->End();  // the UI is drawn at the window's full resolution
  audio_->Sync(engine_);

  // The backends go first, because ImGui::NewFrame uses the display size and timing they supply.
  ImGui_ImplOpenGL3_NewFrame();
  ImGui_ImplSDL2_NewFrame();
  ImGui::NewFrame();
  ui_->Draw(CollectUi(engine_.scenes(), float(windowWidth()), float(windowHeight())), scene_->textures());
  services_.Draw(engine_, float(windowWidth()), float(windowHeight()));
  // The foreground list is drawn above ImGui's other lists, which keeps the panel on top of the
  // game's UI.
  if (engine_.settings().panelOpen())
    panel_->Draw(ImGui::GetForegroundDrawList(), *ui_, float(windowWidth()), float(windowHeight()));
  if (overlay_) DrawOverlay();
  ImGui::Render();
  ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
  // Runs at engine frames 0, 120, 240 and so on, about two seconds apart at 60 frames a second.
  if (engine_.frameCount() % 120 == 0) scene_->Sweep();
}

void Frontend::ApplySettings() {
  const engine::SettingsStore& store = engine_.settings();
  if (store.revision() == appliedSettings_) return;
  // All ones stands for nothing applied yet. It has to be read before the next line overwrites it,
  // and makes the strings load even if the language equals the starting value.
  bool first = appliedSettings_ == ~uint64_t(0);
  appliedSettings_ = store.revision();
  const engine::Settings& s = store.values();
  if (first || s.language != language_) {
    strings_ = engine::StringTable::Load(engine_.config().assetsDir, engine::LanguageCode(s.language));
    language_ = s.language;
  }
  // The language applies to any run, but the window's size and mode only to one that follows the
  // display settings.
  if (!followDisplay_) return;
  bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
  if (full != s.fullscreen) SDL_SetWindowFullscreen(window_, s.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  // Skipped in full screen, where the stored size waits for the return to a window.
  if (!s.fullscreen && (windowWidth() != s.windowWidth || windowHeight() != s.windowHeight))
    SDL_SetWindowSize(window_, s.windowWidth, s.windowHeight);
}

void Frontend::ControlsEdited(const Controls& c) {
  // The new mapping is in use before it is written, so a failed save does not undo it for this
  // run.
  input_->SetControls(c);
  c.Save(engine_.config().dataDir);
}

void Frontend::DrawOverlay() {
  char line[160];
  std::snprintf(line, sizeof line, "%.1f ms  %d draws  %d meshes  %s", lastFrameMs_, scene_->lastDrawCalls(),
                scene_->lastInstances(), vsync_ ? "vsync" : "paced");
  ImGui::GetForegroundDrawList()->AddText(ImVec2(8, 8), IM_COL32(255, 255, 0, 255), line);
}

// Before Open there is no scene renderer, and the count is 0.
int Frontend::lastDrawCalls() const { return scene_ ? scene_->lastDrawCalls() : 0; }

void Frontend::Present() { SDL_GL_SwapWindow(window_); }

// Waits until the GL commands given so far are complete, so that a caller timing the frame counts
// the drawing too.
void Frontend::Finish() { glFinish(); }

// Reads the back buffer, so it belongs after Render and before Present: a swap leaves that
// buffer's contents undefined. Sizes are in drawable pixels, not window units.
std::vector<uint8_t> Frontend::ReadPixels(int* width, int* height) const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  std::vector<uint8_t> rows(static_cast<size_t>(w) * h * 4);
  glReadBuffer(GL_BACK);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
  // GL reads bottom-up; images are stored top-down.
  std::vector<uint8_t> out(rows.size());
  size_t stride = static_cast<size_t>(w) * 4;
  // Row y comes from row h - 1 - y: with a height of 3, row 0 is filled from row 2 and row 1 stays
  // in place.
  for (int y = 0; y < h; ++y) std::copy_n(&rows[(h - 1 - y) * stride], stride, &out[y * stride]);
  // Every fourth byte, from index 3, is alpha. Blending can leave any value there, which would
  // make parts of the saved picture see-through.
  for (size_t i = 3; i < out.size(); i += 4) out[i] = 255;
  if (width) *width = w;
  if (height) *height = h;
  return out;
}

bool Frontend::SavePng(const std::string& path) const {
  int w = 0, h = 0;
  std::vector<uint8_t> px = ReadPixels(&w, &h);
  if (w <= 0 || h <= 0) return false;
  return stbi_write_png(path.c_str(), w, h, 4, px.data(), w * 4) != 0;
}

}  // namespace desktop
