// Loading every model the game ships (assets/models/*.glb), as the desktop
// game does (vertices and encoded images kept) and as the headless game does
// (nodes, bones, clips and bounds only). The goal is under 100 ms for all of
// them together; images are decoded later, on first draw, and not counted.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/assets/model.h"

namespace {

std::vector<std::string> ModelFiles() {
  std::vector<std::string> out;
  std::filesystem::path dir = std::filesystem::path(RICKSHAW_ASSETS_DIR) / "models";
  std::error_code ec;
  for (const auto& e : std::filesystem::recursive_directory_iterator(dir, ec))
    if (e.path().extension() == ".glb") out.push_back(e.path().string());
  std::sort(out.begin(), out.end());
  return out;
}

void LoadAll(benchmark::State& state, bool graphics) {
  std::vector<std::string> files = ModelFiles();
  if (files.empty()) {
    state.SkipWithError("no models under assets/models");
    return;
  }
  size_t bytes = 0;
  for (const std::string& f : files) bytes += std::filesystem::file_size(f);
  for (auto _ : state)
    for (const std::string& f : files) {
      auto m = engine::Model::Read(f, f, graphics);
      benchmark::DoNotOptimize(m.get());
    }
  state.counters["models"] = double(files.size());
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}

void BM_LoadEveryModel_Desktop(benchmark::State& state) { LoadAll(state, true); }
void BM_LoadEveryModel_Headless(benchmark::State& state) { LoadAll(state, false); }

BENCHMARK(BM_LoadEveryModel_Desktop)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadEveryModel_Headless)->Unit(benchmark::kMillisecond);

}  // namespace
