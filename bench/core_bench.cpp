// Costs of the engine's hot paths: the dispatcher's frame list, handle
// resolution, and loading a large scene.

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "core/callback_list.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/ref.h"
#include "platform/core/scene.h"
#include "platform/core/scene_manager.h"

using namespace engine;

namespace {

// Measures single engine operations in isolation with Google Benchmark. Probe supplies a tiny unit
// of work, so the direct-call and CallbackList runs differ in how Tick is reached and not in what
// it does. The Ref runs resolve handles to living and to destroyed objects. The scene runs
// generate JSON, write it to the temp folder and load it through an Engine of their own, timing
// the work or reading heap growth from mallinfo2. Setup stays outside the state loop, or between
// PauseTiming and ResumeTiming.
class Probe : public Object {
 public:
  uint64_t ticks = 0;
  void Tick() { ++ticks; }
  const TypeInfo* type() const override { return nullptr; }
  std::string DisplayName() const override { return "probe"; }
};

// Baseline: the same work as direct calls through a vector of objects.
void BM_DirectCalls(benchmark::State& state) {
  std::vector<std::unique_ptr<Probe>> probes(static_cast<size_t>(state.range(0)));
  for (auto& p : probes) p = std::make_unique<Probe>();
  for (auto _ : state)
    for (auto& p : probes) p->Tick();
  // Reading a counter after the loop makes the increments observable, so the compiler can't drop
  // them. front() needs a range of at least 1.
  benchmark::DoNotOptimize(probes.front()->ticks);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_DirectCalls)->Arg(10000);

void BM_CallbackListRun(benchmark::State& state) {
  std::vector<std::unique_ptr<Probe>> probes(static_cast<size_t>(state.range(0)));
  CallbackList list;
  for (auto& p : probes) {
    p = std::make_unique<Probe>();
    // The list is given raw pointers. It is declared after probes and so destroyed first, which
    // keeps every Probe alive as long as the list.
    list.Add(Callback::Of<&Probe::Tick>(p.get()));
  }
  for (auto _ : state) list.Run();
  benchmark::DoNotOptimize(probes.front()->ticks);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_CallbackListRun)->Arg(10000);

void BM_RefResolveLive(benchmark::State& state) {
  std::vector<std::unique_ptr<GameObject>> objs;
  std::vector<Ref<GameObject>> refs;
  for (int i = 0; i < 1024; ++i) {
    objs.push_back(std::make_unique<GameObject>("o"));
    refs.emplace_back(objs.back().get());
  }
  size_t i = 0;
  for (auto _ : state) {
    // The mask works as a modulo because 1024 is a power of two: i = 1024 gives index 0 again. It
    // must change together with the object count.
    benchmark::DoNotOptimize(refs[i++ & 1023].Get());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RefResolveLive);

void BM_RefNullCheckDestroyed(benchmark::State& state) {
  std::vector<Ref<GameObject>> refs;
  for (int i = 0; i < 1024; ++i) {
    auto o = std::make_unique<GameObject>("o");
    // o is destroyed at the end of each pass, so the Ref stored here outlives its object.
    refs.emplace_back(o.get());
  }  // all destroyed
  size_t i = 0;
  for (auto _ : state) {
    bool alive = static_cast<bool>(refs[i++ & 1023]);
    benchmark::DoNotOptimize(alive);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RefNullCheckDestroyed);

// Ids run from 1 to objects, and a parent is always written before its children. For i = 12, (12 -
// 1) / 10 * 10 + 1 = 11, so object 12 hangs under root 11. Zero objects give a valid scene with an
// empty array.
std::string GeneratedScene(int objects) {
  std::string s = R"({"scene": "Big", "objects": [)";
  for (int i = 1; i <= objects; ++i) {
    if (i > 1) s += ",";
    s += R"({"id": )" + std::to_string(i) + R"(, "name": "Obj)" + std::to_string(i) + "\"";
    // Groups of ten: the first a root, the other nine its children.
    if ((i - 1) % 10 != 0) s += R"(, "parent": )" + std::to_string((i - 1) / 10 * 10 + 1);
    s += R"(, "position": [1, 2, 3], "components": [{"type": "RectTransform", "fields": {"sizeDelta": [10, 10]}},
      {"type": "Text", "fields": {"text": "hello"}}, {"type": "CanvasGroup", "fields": {"alpha": 0.5}}]})";
  }
  return s + "]}";
}

std::string GeneratedSceneFile(int objects) {
  std::string path = (std::filesystem::temp_directory_path() / ("rk_bench_" + std::to_string(objects) + ".json")).string();
  // A file already there is reused as it is, so after a change to GeneratedScene the old one must
  // be deleted to be regenerated.
  if (!std::filesystem::exists(path)) std::ofstream(path) << GeneratedScene(objects);
  return path;
}

void BM_LoadScene(benchmark::State& state) {
  Engine e;
  std::string path = (std::filesystem::temp_directory_path() / "rk_bench_scene.json").string();
  // The temporary stream closes at the end of this statement, so the file is complete before
  // LoadNow reads it.
  std::ofstream(path) << GeneratedScene(static_cast<int>(state.range(0)));
  e.scenes().LoadNow(path, LoadMode::Single);  // warm the registry and allocator
  e.scenes().UnloadAll();
  double bytesPerObject = 0;
  for (auto _ : state) {
    size_t before = mallinfo2().uordblks;
    Scene* s = e.scenes().LoadNow(path, LoadMode::Single);
    state.PauseTiming();
    // Heap bytes still in use after the load, divided by the objects in the scene. Each iteration
    // overwrites the figure, so the counter reports the last one. The scene's size must be read
    // before UnloadAll below.
    bytesPerObject = double(mallinfo2().uordblks - before) / double(s->objects().size());
    e.scenes().UnloadAll();
    state.ResumeTiming();
  }
  state.counters["bytes_per_object_with_3_components"] = bytesPerObject;
  state.SetItemsProcessed(state.iterations() * state.range(0));
  std::filesystem::remove(path);
}
BENCHMARK(BM_LoadScene)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(5);

// Loading and unloading a scene of bare root objects: the cost per root
// must not grow with their number.
void BM_LoadAndUnloadRoots(benchmark::State& state) {
  Engine e;
  int n = static_cast<int>(state.range(0));
  std::string s = R"({"scene": "Flat", "objects": [)";
  for (int i = 1; i <= n; ++i) s += (i > 1 ? ", " : "") + std::string(R"({"id": )") + std::to_string(i) + "}";
  s += "]}";
  std::string path = (std::filesystem::temp_directory_path() / "rk_bench_roots.json").string();
  std::ofstream(path) << s;
  for (auto _ : state) {
    e.scenes().LoadNow(path, LoadMode::Single);
    e.scenes().UnloadAll();
  }
  state.SetItemsProcessed(state.iterations() * n);
  // Gives the complexity fit its N. The registered sizes grow fourfold each time, so a cost per
  // root that rises with N shows as a poor linear fit.
  state.SetComplexityN(n);
  std::filesystem::remove(path);
}
BENCHMARK(BM_LoadAndUnloadRoots)->Arg(10000)->Arg(40000)->Arg(160000)->Unit(benchmark::kMillisecond)
    ->Iterations(2)->Complexity(benchmark::oN);

// What one object with its transform costs in memory.
void BM_ObjectMemory(benchmark::State& state) {
  Engine e;
  e.scenes().LoadNow(GeneratedSceneFile(0), LoadMode::Single);
  double perObject = 0;
  for (auto _ : state) {
    size_t before = mallinfo2().uordblks;
    for (int i = 0; i < 10000; ++i) GameObject::Create("Obj" + std::to_string(i));
    // The divisor must match the loop count above.
    perObject = double(mallinfo2().uordblks - before) / 10000.0;
    state.PauseTiming();
    // Untimed reset: the created objects go and an empty scene is loaded again, so each batch
    // starts from the same state.
    e.scenes().UnloadAll();
    e.scenes().LoadNow(GeneratedSceneFile(0), LoadMode::Single);
    state.ResumeTiming();
  }
  state.counters["bytes_per_object"] = perObject;
}
BENCHMARK(BM_ObjectMemory)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
