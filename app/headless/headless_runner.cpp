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

int Run(const Options& o) {
  engine::LogCapture capture;
  int printer = engine::Log::AddSink(PrintLogEntry);
  int rc = 0;
  {
    engine::EngineConfig cfg;
    cfg.assetsDir = AssetsDir();
    cfg.dataDir = o.dataDir;
    engine::Engine e(cfg);
    game::Setup(e);

    std::unique_ptr<Scenario> scenario;
    if (!o.script.empty()) {
      scenario = Scenario::Parse(o.script, std::cerr);
      if (!scenario) {
        engine::Log::RemoveSink(printer);
        return 2;
      }
      if (!scenario->ValidateLoads(e, std::cerr)) {
        engine::Log::RemoveSink(printer);
        return 2;
      }
    }

    std::string first = o.scene;
    if (first.empty() && !scenario) {
      if (e.scenes().buildScenes().empty()) {
        std::cerr << "the build lists no scenes (assets/build.json)\n";
        engine::Log::RemoveSink(printer);
        return 2;
      }
      first = e.scenes().buildScenes().front();
    }
    if (!first.empty()) {
      try {
        e.scenes().LoadNow(first);
      } catch (const engine::LoadError& ex) {
        std::cerr << ex.what() << "\n";
        engine::Log::RemoveSink(printer);
        return 2;
      }
    }

    if (scenario) {
      rc = scenario->Run(e, capture, std::cout);
    } else if (o.autoplay) {
      rc = Autoplay(e, o.dt, std::cout).Run();
    } else {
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
    }
  }
  engine::Log::RemoveSink(printer);
  return rc;
}

}  // namespace headless
