#include "desktop/desktop_runner.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <thread>

#include "desktop/frontend.h"
#include "desktop/url_opener.h"
#include "game_setup.h"
#include "headless/benchmark.h"
#include "headless/autoplay.h"
#include "headless/headless_runner.h"
#include "headless/numbers.h"
#include "headless/scenario.h"
#include "platform/core/engine.h"
#include "platform/core/load_context.h"
#include "platform/core/log.h"
#include "platform/core/scene_manager.h"
#include "platform/device/device.h"
#include "platform/input/player_input.h"
#include "platform/replay/replayer.h"
#include "platform/settings/settings_store.h"
#include "platform/text/format.h"
#include "run_recording.h"

namespace desktop {

namespace {

struct SinkGuard {
  int id;
  ~SinkGuard() { engine::Log::RemoveSink(id); }
};

// A frame of real time, clamped so a stall (a window drag, a breakpoint) does not jump the game.
constexpr double kMaxFrame = 0.1;

// A recording played back in the window, at the pace it was recorded.
int Replay(engine::Replayer& replay, Frontend& f) {
  using clock = std::chrono::steady_clock;
  auto next = clock::now();
  const auto& frames = replay.data().frames;
  while (f.PumpEvents(false)) {
    double dt = replay.finished() ? 0 : frames[static_cast<size_t>(replay.played())].dt;
    if (!replay.Step()) break;
    f.Render();
    f.Present();
    next += std::chrono::duration_cast<clock::duration>(std::chrono::duration<double>(dt));
    if (clock::now() < next) std::this_thread::sleep_until(next);
  }
  return 0;
}

int Play(const Options& o, engine::Engine& e, Frontend& f, const engine::LogCapture& capture, RunRecording& rec) {
  if (o.benchmark) {
    SDL_GL_SetSwapInterval(0);  // the frames' own times, not the display's rate
    return headless::RunBenchmark(e, [&] {
      bool open = f.PumpEvents(false);
      f.Render();
      f.Finish();  // the frame's time includes the drawing
      f.Present();
      return open;
    }, std::cout);
  }
  const bool screenshot = !o.screenshot.empty();
  std::unique_ptr<headless::Scenario> scenario;
  if (!headless::Prepare(o, e, scenario)) return 2;
  if (engine::Replayer* replay = rec.replayer()) return rec.End(Replay(*replay, f));

  bool open = true;
  // The coded player plays in the window (the player can still watch and take over the keys).
  std::unique_ptr<headless::Autoplay> autoplay;
  if (o.autoplay && !scenario) autoplay = std::make_unique<headless::Autoplay>(e, o.dt, std::cout);
  auto frame = [&](double dt) {
    open = f.PumpEvents(!screenshot) && open;
    if (autoplay) {
      if (autoplay->over()) {
        open = false;
        return;
      }
      autoplay->Frame();
    }
    engine::PlayerInput(e).Frame(dt);
    f.Render();
    if (!screenshot) f.Present();
  };

  int rc = 0;
  if (scenario) {
    scenario->afterStep = [&] {
      f.Render();
      if (!screenshot) f.Present();
      open = f.PumpEvents(!screenshot) && open;
    };
    rc = scenario->Run(e, capture, std::cout);
    scenario->afterStep = nullptr;
  }

  if (screenshot) {
    // Fixed step, as the headless game: the same seconds give the same picture.
    double seconds = o.seconds ? *o.seconds : (scenario ? 0.0 : 3.0);
    int64_t frames = o.frames ? *o.frames : headless::FramesFor(seconds, o.dt).value_or(0);
    for (int64_t i = 0; i < frames && open; ++i) frame(o.dt);
    f.Render();
    if (!f.SavePng(o.screenshot)) {
      std::cerr << "cannot write " << o.screenshot << "\n";
      return 1;
    }
    std::cout << "Screenshot written to " << o.screenshot << "\n";
    if (autoplay) autoplay->Finish();
    return rec.End(rc);
  }
  if (scenario) return rc;

  long frameLimit = o.frames ? *o.frames : -1;
  double timeLimit = o.seconds ? *o.seconds : -1;
  using clock = std::chrono::steady_clock;
  auto start = clock::now(), last = start, next = start;
  double dt = 1.0 / 60.0;
  long shown = 0;
  for (long i = 0; open && (frameLimit < 0 || i < frameLimit); ++i) {
    frame(dt);
    int fps = e.targetFrameRate() > 0 ? std::min(e.targetFrameRate(), 240) : 60;
    auto period = std::chrono::duration_cast<clock::duration>(std::chrono::duration<double>(1.0 / fps));
    next += period;
    auto now = clock::now();
    if (now < next)
      std::this_thread::sleep_until(next);
    else if (now - next > period)
      next = now;  // fell behind: start afresh rather than rushing to catch up
    now = clock::now();
    dt = std::clamp(std::chrono::duration<double>(now - last).count(), 0.0, kMaxFrame);
    last = now;
    if (timeLimit >= 0 && std::chrono::duration<double>(now - start).count() >= timeLimit) break;
    ++shown;
  }
  if (autoplay) rc = autoplay->Finish();
  double ran = std::chrono::duration<double>(clock::now() - start).count();
  if (ran > 0)
    std::cout << "Showed " << shown << " frames in " << engine::text::Fixed(static_cast<float>(ran), 1) << " s ("
              << engine::text::Fixed(static_cast<float>(shown / ran), 1) << " fps)\n";
  return rec.End(rc);
}

bool Set(const char* variable) {
  const char* v = std::getenv(variable);
  return v && *v;
}

}  // namespace

int Run(const Options& given) {
  Options o = given;
  // SDL would fall back to an invisible offscreen window (after a Wayland
  // complaint): a game without a display runs headless instead, and a
  // screenshot, which needs no screen, is drawn offscreen.
  if (!Set("DISPLAY") && !Set("WAYLAND_DISPLAY") && !Set("SDL_VIDEODRIVER")) {
    if (o.screenshot.empty()) {
      std::cout << "No display found (neither DISPLAY nor WAYLAND_DISPLAY is set): running the game headless.\n";
      return headless::Run(o);
    }
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    if (!Set("SDL_AUDIODRIVER")) SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
  }
  engine::LogCapture capture;
  SinkGuard printer{engine::Log::AddSink(PrintLogEntry)};
  int rc = 0;
  {
    RunRecording rec;
    if (!rec.Begin(o, "desktop")) return 2;
    engine::EngineConfig cfg;
    cfg.assetsDir = AssetsDir();
    cfg.dataDir = o.dataDir;
    engine::Engine e(cfg);
    RunRecording::Attached attached = rec.Attach(e);
    game::Setup(e, o, rec.Clock(e));
    e.device().urlOpener = OpenInBrowser;

    Frontend f(e);
    std::string error;
    // The window the player chose; a screenshot keeps that size but is never full screen.
    const engine::Settings& chosen = e.settings().values();
    FrontendConfig window;
    window.width = chosen.windowWidth;
    window.height = chosen.windowHeight;
    window.fullscreen = chosen.fullscreen && o.screenshot.empty();
    window.followDisplaySettings = o.screenshot.empty();
    if (!f.Open(window, &error)) {
      if (!o.screenshot.empty()) {
        std::cerr << "No window for the screenshot (" << error << ")\n";
        return 1;
      }
      std::cout << "No display for a window (" << error << "): running the game headless instead.\n";
      rc = -1;
    } else {
      rc = Play(o, e, f, capture, rec);
    }
  }
  if (rc == -1) {
    engine::Log::RemoveSink(printer.id);
    printer.id = -1;
    return headless::Run(given);
  }
  return rc;
}

}  // namespace desktop
