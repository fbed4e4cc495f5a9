// The busiest frame a player sees: the City under the Gameplay scene, with
// the rickshaw, 30 traffic cars, 12 skinned people walking near it and the
// HUD, at 1280x720 on the software renderer (events, step, 3D, UI, swap,
// and waiting for the renderer to finish). Reports the median and the 99th
// percentile frame, and the CPU time a frame costs over all threads (the
// software renderer's threads included: on a shared, busy machine that
// figure moves much less than the wall-clock ones). The goal is p99 <= 16.7
// ms on all cores; run it pinned as well to see a small machine:
//   taskset -c 0,1 build/bench/bench/rickshaw_desktop_bench --benchmark_filter=City

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/game_manager.h"
#include "core/traffic_starter.h"
#include "desktop/frontend.h"
#include "platform/assets/model.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/scene_manager.h"
#include "platform/traffic/traffic.h"

namespace {

constexpr int kCars = 30, kPeople = 12;

// Humanoid models of the game: every .glb with a skin among the people's files.
std::vector<std::string> PeopleModels() {
  std::vector<std::string> out;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(std::filesystem::path(RICKSHAW_ASSETS_DIR) / "models", ec)) {
    std::string name = e.path().filename().string();
    if (name.rfind("pedestrian_", 0) == 0 || name.rfind("passenger_", 0) == 0) out.push_back("models/" + name);
  }
  std::sort(out.begin(), out.end());
  return out;
}

// A scene file of walkers in two rows along the street ahead of the rickshaw.
std::string WritePeople(engine::Vec3 at, engine::Quat facing, const std::vector<std::string>& models) {
  std::string path = (std::filesystem::temp_directory_path() / "rickshaw_bench_people.json").string();
  std::ofstream out(path);
  out << R"({"scene": "BenchPeople", "objects": [)";
  for (int i = 0; i < kPeople; ++i) {
    float side = i % 2 ? 4.5f : -4.5f;
    engine::Vec3 p = at + facing * engine::Vec3{side, 0, 6.0f + 2.5f * float(i / 2)};
    out << (i ? "," : "") << R"({"id": )" << i + 1 << R"(, "name": "Walker)" << i << R"(", "position": [)" << p.x
        << ", " << p.y << ", " << p.z << R"(], "components": [{"type": "MeshRenderer", "fields": {"model": {"asset": ")"
        << models[size_t(i) % models.size()] << R"("}}}, {"type": "Animator", "fields": {"applyRootMotion": true, "controller": )"
        << R"({"asset": "characters/pedestrian.animator.json"}}}]})";
  }
  out << "]}";
  return path;
}

void BM_Frame_CityBusy(benchmark::State& state) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  std::vector<std::string> people = PeopleModels();
  if (people.empty()) {
    state.SkipWithError("no people models under assets/models");
    return;
  }
  engine::Engine e;
  desktop::Frontend f(e);
  std::string error;
  desktop::FrontendConfig fc;
  fc.vsync = false;
  if (!f.Open(fc, &error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  auto frame = [&] {
    f.PumpEvents();
    e.Step(1.0 / 60);
    f.Render();
    f.Present();
    f.Finish();
  };
  e.scenes().LoadNow("Gameplay");
  engine::TrafficSystem* traffic = nullptr;
  // Until the traffic is out the game only steps: drawing those frames would only make the wait long.
  for (int i = 0; i < 900 && !(traffic && traffic->activeCars() >= kCars); ++i) {
    // The starter reads its count when it starts: raise it as soon as the City is there.
    for (TrafficStarter* s : engine::FindObjectsOfType<TrafficStarter>())
      if (!s->traffic()) s->NumberOfVehicles = kCars;
    if (!traffic)
      for (TrafficStarter* s : engine::FindObjectsOfType<TrafficStarter>())
        if (s->traffic() && s->traffic()->started()) traffic = s->traffic().Get();
    f.PumpEvents();
    e.Step(1.0 / 60);
  }
  auto gm = GameManager::Instance();
  if (!traffic || !gm || !gm->Rikshaw) {
    state.SkipWithError("the City did not start its traffic around the rickshaw");
    return;
  }
  // The kit keeps fewer cars than that on the City's few lanes: put the rest on free stretches.
  auto freeAt = [&](engine::Vec3 p) {
    for (const auto& c : traffic->pool())
      if (c && c->gameObject().activeSelf() && engine::Distance(c->transform().position(), p) < 6.5f) return false;
    return true;
  };
  for (const auto& lane : traffic->lanes())
    for (float at = 4; lane && at < lane->length() && traffic->activeCars() < kCars; at += 7)
      if (freeAt(lane->PointAt(at))) traffic->SpawnAt(lane.Get(), at);
  const engine::Transform& rickshaw = gm->Rikshaw->transform();
  e.scenes().LoadNow(WritePeople(rickshaw.position(), rickshaw.rotation(), people), engine::LoadMode::Additive);
  for (int i = 0; i < 30; ++i) frame();

  auto cpuMs = [] {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) * 1e-6;
  };
  std::vector<double> ms, cpu;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    double c0 = cpuMs();
    frame();
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    cpu.push_back(cpuMs() - c0);
  }
  std::sort(ms.begin(), ms.end());
  std::sort(cpu.begin(), cpu.end());
  auto pct = [](const std::vector<double>& v, double p) { return v[std::min(v.size() - 1, size_t(p * double(v.size())))]; };
  state.counters["p50_ms"] = pct(ms, 0.5);
  state.counters["p99_ms"] = pct(ms, 0.99);
  state.counters["cpu_all_threads_p50_ms"] = pct(cpu, 0.5);
  state.counters["cars"] = traffic->activeCars();
  state.counters["draws"] = f.lastDrawCalls();
}

BENCHMARK(BM_Frame_CityBusy)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

}  // namespace
