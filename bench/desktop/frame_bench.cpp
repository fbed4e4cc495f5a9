// A whole desktop frame (events, step, 3D, UI, swap, and waiting for the
// software renderer to finish) on the scenes a player sees most. The goal is
// a steady 60 fps on llvmpipe: well under 16.7 ms a frame.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "desktop/frontend.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/scene_manager.h"

namespace {

void Frame(benchmark::State& state, const std::string& scene) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  engine::EngineConfig cfg;
  engine::Engine e(cfg);
  desktop::Frontend f(e);
  std::string error;
  desktop::FrontendConfig fc;
  fc.vsync = false;
  if (!f.Open(fc, &error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  e.scenes().LoadNow(scene);
  for (int i = 0; i < 30; ++i) {
    f.PumpEvents();
    e.Step(1.0 / 60);
    f.Render();
    f.Present();
  }
  for (auto _ : state) {
    f.PumpEvents();
    e.Step(1.0 / 60);
    f.Render();
    f.Present();
    f.Finish();
  }
  state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

// Baseline: the smallest scene there is.
void BM_Frame_MainMenu(benchmark::State& state) { Frame(state, "MainMenu"); }
void BM_Frame_TestCity(benchmark::State& state) {
  Frame(state, std::string(RICKSHAW_TESTS_DIR) + "/desktop/fixtures/test_city.json");
}

void BM_Frame_RickshawShop(benchmark::State& state) { Frame(state, "Rikshawselection"); }
void BM_Frame_Gameplay(benchmark::State& state) { Frame(state, "Gameplay"); }

BENCHMARK(BM_Frame_MainMenu)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Frame_TestCity)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Frame_RickshawShop)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Frame_Gameplay)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
