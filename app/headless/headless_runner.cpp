#include "headless/headless_runner.h"

#include <chrono>
#include <cmath>
#include <iostream>
#include <thread>

#include "headless/autoplay.h"
#include "headless/scenario.h"
#include "platform/core/engine.h"
#include "platform/core/load_context.h"
#include "platform/core/log.h"
#include "platform/core/scene_manager.h"
#include "game_setup.h"

namespace headless {

bool Prepare(const Options& o, engine::Engine& e, std::unique_ptr<Scenario>& scenario) {
  if (!o.script.empty()) {
    scenario = Scenario::Parse(o.script, std::cerr);
    if (!scenario || !scenario->ValidateLoads(e, std::cerr)) return false;
  }
  std::string first = o.scene;
  if (first.empty() && !scenario) {
    if (e.scenes().buildScenes().empty()) {
      std::cerr << "the build lists no scenes (assets/build.json)\n";
      return false;
    }
    first = e.scenes().buildScenes().front();
  }
  if (!first.empty()) {
    try {
      e.scenes().LoadNow(first);
    } catch (const engine::LoadError& ex) {
      std::cerr << ex.what() << "\n";
      return false;
    }
  }
  return true;
}

int Run(const Options& o) {
  engine::LogCapture capture;
  struct Printer {
    int id = engine::Log::AddSink(PrintLogEntry);
    ~Printer() { engine::Log::RemoveSink(id); }
  } printer;
  engine::EngineConfig cfg;
  cfg.assetsDir = AssetsDir();
  cfg.dataDir = o.dataDir;
  engine::Engine e(cfg);
  game::Setup(e);

  std::unique_ptr<Scenario> scenario;
  if (!Prepare(o, e, scenario)) return 2;
  if (scenario) return scenario->Run(e, capture, std::cout);
  if (o.autoplay) return Autoplay(e, o.dt, std::cout).Run();

  long frames = -1;
  if (o.frames) frames = *o.frames;
  if (o.seconds) frames = static_cast<long>(std::ceil(*o.seconds / o.dt - 1e-6));
  auto next = std::chrono::steady_clock::now();
  for (long i = 0; frames < 0 || i < frames; ++i) {
    e.Step(o.dt);
    if (frames < 0) {
      // Without a limit the game runs on the wall clock, like the desktop one.
      next += std::chrono::microseconds(static_cast<long>(o.dt * 1e6));
      std::this_thread::sleep_until(next);
    }
  }
  return 0;
}

}  // namespace headless
