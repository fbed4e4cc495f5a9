/*
 * Measures the throughput, in bytes per second, of encoding the default game data to a save string
 * and of decoding that string back.
 */
#include <benchmark/benchmark.h>

#include "core/save_load_data.h"

namespace {

void BM_EncodeDefaultSave(benchmark::State& state) {
  GameData g = MakeDefaultGameData();
  size_t bytes = 0;
  for (auto _ : state) {
    std::string out = SaveLoadData::Encode(g);
    // The last pass's size is multiplied by the iteration count below, so every pass must encode
    // to the same length.
    bytes = out.size();
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes));
}
BENCHMARK(BM_EncodeDefaultSave);

void BM_DecodeDefaultSave(benchmark::State& state) {
  std::string bytes = SaveLoadData::Encode(MakeDefaultGameData());
  for (auto _ : state) {
    auto g = SaveLoadData::Decode(bytes, nullptr);
    benchmark::DoNotOptimize(g);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_DecodeDefaultSave);

}  // namespace
