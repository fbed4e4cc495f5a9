#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "platform/persist/prefs_codec.h"
#include "platform/persist/prefs_store.h"

namespace {

constexpr int kKeys = 200;

// A store shaped like the game's: a mix of counters, settings and names.
void Fill(engine::PrefsStore& s) {
  for (int i = 0; i < kKeys; ++i) {
    std::string key = "Level" + std::to_string(i / 3) + "_" + std::to_string(i);
    switch (i % 3) {
      case 0: s.SetInt(key, i * 37); break;
      case 1: s.SetFloat(key, static_cast<float>(i) * 0.173f); break;
      default: s.SetString(key, "value of setting number " + std::to_string(i)); break;
    }
  }
}

struct BenchDir {
  BenchDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "rickshaw-bench-XXXXXX").string();
    path = mkdtemp(pattern.data());
  }
  ~BenchDir() { std::filesystem::remove_all(path); }
  std::string path;
};

// Baseline: a frame in which nothing changed.
void BM_EndFrame_Unchanged(benchmark::State& state) {
  BenchDir dir;
  engine::PrefsStore s(dir.path);
  Fill(s);
  s.EndFrame();
  s.WaitDurable();
  for (auto _ : state) {
    s.SetInt("Level0_0", 0);  // the same value: no change
    s.EndFrame();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EndFrame_Unchanged);

// What the caller's thread pays when one of 200 keys changed: serialise,
// create the temp file, write it, hand it over. fsync and rename run on the
// writer thread meanwhile.
void BM_EndFrame_Changed200Keys(benchmark::State& state) {
  BenchDir dir;
  engine::PrefsStore s(dir.path);
  Fill(s);
  s.EndFrame();
  s.WaitDurable();
  int v = 0;
  for (auto _ : state) {
    s.SetInt("Level0_0", ++v);
    s.EndFrame();
  }
  state.SetItemsProcessed(state.iterations() * kKeys);
}
BENCHMARK(BM_EndFrame_Changed200Keys)->UseRealTime();

// From EndFrame until the change is durable (fsync, rename, folder fsync on
// the writer thread): the latency, not a cost the frame pays.
void BM_EndFrameUntilDurable(benchmark::State& state) {
  BenchDir dir;
  engine::PrefsStore s(dir.path);
  Fill(s);
  s.EndFrame();
  s.WaitDurable();
  int v = 0;
  for (auto _ : state) {
    s.SetInt("Level0_0", ++v);
    s.EndFrame();
    s.WaitDurable();
  }
}
BENCHMARK(BM_EndFrameUntilDurable)->UseRealTime()->Unit(benchmark::kMillisecond);

// The serialiser alone, for comparison with the whole EndFrame.
void BM_Encode200Keys(benchmark::State& state) {
  engine::prefs_codec::Values values;
  for (int i = 0; i < kKeys; ++i) {
    std::string key = "Level" + std::to_string(i / 3) + "_" + std::to_string(i);
    if (i % 3 == 0) values[key] = int32_t(i * 37);
    else if (i % 3 == 1) values[key] = static_cast<float>(i) * 0.173f;
    else values[key] = "value of setting number " + std::to_string(i);
  }
  std::string out;
  uint64_t generation = 0;
  for (auto _ : state) {
    engine::prefs_codec::Encode(values, ++generation, &out);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * kKeys);
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(out.size()));
}
BENCHMARK(BM_Encode200Keys);

}  // namespace
