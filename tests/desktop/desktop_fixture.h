/*
 * Runs the engine and the frontend together for tests that look at pixels or play by mouse and
 * keyboard. Key, Window and Push only queue SDL events, which take effect when Frames pumps them;
 * Click pumps at once. Capture and RectOf read the present state without advancing the game.
 */
#pragma once
// An engine with the desktop frontend around it, in SDL's offscreen window
// (no display needed) with dummy audio. Input arrives as SDL events, the
// way a player's clicks and keys do.

#include <SDL.h>

#include <memory>
#include <set>
#include <vector>

#include "desktop/frontend.h"
#include "desktop/ui_layout.h"
#include "support/engine_fixture.h"

namespace testing_support {

// A picture of four bytes a pixel, stored row by row from the top.
struct Shot {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;

  // Packs red, green and blue into one number and leaves alpha out. The loop compares i + 3 with
  // the size, so an empty picture gives 0.
  size_t DistinctColours() const {
    std::set<uint32_t> seen;
    for (size_t i = 0; i + 3 < rgba.size(); i += 4)
      seen.insert(uint32_t(rgba[i]) << 16 | uint32_t(rgba[i + 1]) << 8 | rgba[i + 2]);
    return seen.size();
  }
  // Does no range check: x and y must lie inside the picture. The pointer is good only as long as
  // this Shot lives.
  const uint8_t* At(int x, int y) const { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
};

class DesktopTest : public EngineTest {
 protected:
  void SetUp() override {
    // Must be set before SDL starts its video and audio, which read these variables. The last
    // argument makes them override what the shell has set.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    EngineTest::SetUp();
    // The frontend is built on `*eng`, so it comes after the engine here and goes before it in
    // TearDown.
    front = std::make_unique<desktop::Frontend>(*eng);
    std::string error;
    ASSERT_TRUE(front->Open(desktop::FrontendConfig{}, &error)) << error;
  }
  void TearDown() override {
    front.reset();
    EngineTest::TearDown();
  }

  // Frames as the desktop game runs them: events, step, draw.
  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      front->PumpEvents();
      eng->Step(dt);
      front->Render();
      front->Present();
    }
  }
  Shot Capture() {
    Shot s;
    // Draws again without a step, so a change made since the last frame shows up and no game time
    // passes.
    front->Render();
    s.rgba = front->ReadPixels(&s.width, &s.height);
    return s;
  }
  // Where the UI object at `path` is drawn (window pixels).
  desktop::ScreenRect RectOf(const std::string& path) {
    // Lays the UI out afresh at the current window size. An object that is not drawn fails the
    // test but does not stop it; the caller gets a default rectangle.
    engine::GameObject* go = Find(path);
    for (const desktop::UiItem& i :
         desktop::CollectUi(eng->scenes(), float(front->windowWidth()), float(front->windowHeight())))
      if (i.go == go) return i.rect;
    ADD_FAILURE() << path << " is not drawn";
    return {};
  }
  void Push(SDL_Event e) { SDL_PushEvent(&e); }
  void Click(float x, float y) {
    // Press and release share one point and are handled in a single pump, with no engine step
    // between or after them.
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = SDL_PRESSED;
    e.button.x = static_cast<int>(x);
    e.button.y = static_cast<int>(y);
    Push(e);
    e.type = SDL_MOUSEBUTTONUP;
    e.button.state = SDL_RELEASED;
    Push(e);
    front->PumpEvents();
  }
  void ClickOn(const std::string& path) {
    desktop::ScreenRect r = RectOf(path);
    Click((r.x0 + r.x1) / 2, (r.y0 + r.y1) / 2);
  }
  void Key(SDL_Scancode sc, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.scancode = sc;
    Push(e);
  }
  void Window(SDL_WindowEventID what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    Push(e);
  }
  std::string TestCity() const { return std::string(RICKSHAW_TESTS_DIR) + "/desktop/fixtures/test_city.json"; }

  std::unique_ptr<desktop::Frontend> front;
};

}  // namespace testing_support
