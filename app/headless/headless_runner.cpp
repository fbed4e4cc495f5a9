/*
 * Starts the engine from the options and drives the game without a window. Run tries a benchmark,
 * a scenario, a replay, an autoplay and last a plain frame loop, in that order, and the first that
 * applies decides the exit code. The later modes rely on the scene Prepare loads, so it comes
 * after game::Setup and before them; a recording that cannot begin or a failed Prepare gives 2.
 */
#include "headless/headless_runner.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <iostream>
#include <thread>

#include "headless/autoplay.h"
#include "headless/numbers.h"
#include "headless/scenario.h"
#include "platform/core/engine.h"
#include "platform/core/load_context.h"
#include "platform/core/log.h"
#include "platform/core/scene_manager.h"
#include "headless/benchmark.h"
#include "game_setup.h"
#include "platform/input/player_input.h"
#include "platform/replay/replayer.h"
#include "run_recording.h"

namespace headless {

bool Prepare(const Options& o, engine::Engine& e, std::unique_ptr<Scenario>& scenario) {
  if (!o.script.empty()) {
    scenario = Scenario::Parse(o.script, std::cerr);
    // Scenes named by load commands are validated here, so a bad one ends the run before the first
    // frame.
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

int Run(const Options& given) {
  Options o = given;
  RunRecording recording;
  if (!recording.Begin(o, "headless")) return 2;
  engine::LogCapture capture;
  // The destructor removes the sink on whichever return is taken. Declared before the engine, it
  // is destroyed after it, so messages logged during engine shutdown still get printed.
  struct Printer {
    int id = engine::Log::AddSink(PrintLogEntry);
    ~Printer() { engine::Log::RemoveSink(id); }
  } printer;
  engine::EngineConfig cfg;
  cfg.assetsDir = AssetsDir();
  cfg.dataDir = o.dataDir;
  engine::Engine e(cfg);
  RunRecording::Attached attached = recording.Attach(e);
  game::Setup(e, o, recording.Clock(e));

  std::unique_ptr<Scenario> scenario;
  if (o.benchmark) return RunBenchmark(e, nullptr, std::cout);
  if (!Prepare(o, e, scenario)) return 2;
  if (scenario) return scenario->Run(e, capture, std::cout);
  if (engine::Replayer* replay = recording.replayer()) {
    while (replay->Step()) {
    }
    return recording.End(0);
  }
  if (o.autoplay) {
    AutoplaySettings settings;
    settings.failOnPurpose = o.autoplayFail;
    int rc = Autoplay(e, o.dt, std::cout, settings).Run();
    return recording.End(rc);
  }

  // Negative means no limit. If both options are given, seconds replaces frames.
  int64_t frames = -1;
  if (o.frames) frames = *o.frames;
  if (o.seconds) frames = FramesFor(*o.seconds, o.dt).value_or(0);  // the command line made sure it fits
  using clock = std::chrono::steady_clock;
  const auto start = clock::now();
  engine::PlayerInput input(e);
  for (int64_t i = 0; frames < 0 || i < frames; ++i) {
    input.Frame(o.dt);
    if (frames < 0) {
      // Without a limit the game runs on the wall clock, like the desktop one.
      double due = static_cast<double>(i + 1) * o.dt;
      // Due times count from start, so a slow frame is caught up rather than delaying those after
      // it.
      for (auto now = clock::now(); std::chrono::duration<double>(now - start).count() < due; now = clock::now())
        std::this_thread::sleep_for(std::chrono::duration<double>(
            std::min(due - std::chrono::duration<double>(now - start).count(), 1.0)));
    }
  }
  return recording.End(0);
}

}  // namespace headless
