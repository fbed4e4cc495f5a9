// Physics step and contact dispatch costs.
//
// Figures to keep: one physics step with the rickshaw and 30 dynamic cars
// under 1 ms; a trigger enter/exit or collision-begin dispatch under 2 µs per
// event. Dispatch is the difference between a run that makes events and
// its baseline: for triggers the baseline moves the same bodies as far
// without touching (so the figure also holds Bullet's pair set-up), for
// collisions it runs the same simulation with a grace too long to begin again.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/scene_manager.h"
#include "platform/core/type_builder.h"
#include "platform/input/virtual_input.h"
#include "platform/physics/collider.h"
#include "platform/physics/collision.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"

using namespace engine;

namespace {

// Counts what reaches it, so dispatch has a receiver that cares.
class ContactCounter : public Behaviour {
 public:
  RK_COMPONENT(ContactCounter, Behaviour)
  void OnTriggerEnter(Collider&) override { ++count; }
  void OnTriggerExit(Collider&) override { ++count; }
  void OnCollisionEnter(const Collision&) override { ++count; }
  uint64_t count = 0;
};
RK_REGISTER(ContactCounter)
void ContactCounter::Describe(TypeBuilder<ContactCounter>&) {}

// Keeps a car wandering so the simulation never lets it sleep.
class Wanderer : public Behaviour {
 public:
  RK_COMPONENT(Wanderer, Behaviour)
  void OnPhysicsStep() override {
    auto* rb = gameObject().GetComponent<Rigidbody>();
    ++steps;
    float phase = static_cast<float>(steps % 200) / 200.0f * 6.2831853f;
    rb->AddForce({std::sin(phase) * 4000, 0, std::cos(phase) * 4000});
  }
  uint64_t steps = 0;
};
RK_REGISTER(Wanderer)
void Wanderer::Describe(TypeBuilder<Wanderer>&) {}

std::string WriteScene(const std::string& name, const std::string& json) {
  auto path = std::filesystem::temp_directory_path() / ("rk-bench-" + name + ".json");
  std::ofstream(path) << json;
  return path.string();
}

std::string Ground() {
  return R"({"id": 1, "name": "Ground", "position": [0, -0.5, 0], "components": [
    {"type": "BoxCollider", "fields": {"size": [800, 1, 800]}}]})";
}

std::string TrafficScene(int cars, bool rickshaw) {
  std::string objs = Ground();
  if (rickshaw)
    objs += R"(, {"id": 2, "name": "Rickshaw", "position": [0, 0.3, 0], "components": [
      {"type": "Rigidbody", "fields": {"mass": 400, "centerOfMass": [0, 0.35, 0.1], "angularDrag": 0.5}},
      {"type": "BoxCollider", "fields": {"center": [0, 0.95, 0], "size": [1.3, 0.9, 2.4]}},
      {"type": "VehicleController"}]})";
  for (int i = 0; i < cars; ++i) {
    float x = static_cast<float>(i % 6) * 12 - 30, z = static_cast<float>(i / 6) * 12 + 20;
    objs += ", {\"id\": " + std::to_string(10 + i) + ", \"name\": \"Car" + std::to_string(i) +
            "\", \"tag\": \"Car\", \"position\": [" + std::to_string(x) + ", 0.76, " + std::to_string(z) +
            R"(], "components": [{"type": "BoxCollider", "fields": {"size": [1.8, 1.5, 4]}},
               {"type": "Rigidbody", "fields": {"mass": 1200}}, {"type": "Wanderer"}]})";
  }
  return R"({"scene": "Bench", "objects": [)" + objs + "]}";
}

struct BenchEngine {
  LogCapture quiet;  // keeps the log off the benchmark's output
  Engine engine;
  explicit BenchEngine(const std::string& scene) { engine.scenes().LoadNow(scene); }
};

// One frame of exactly one physics step, with the rickshaw driving in circles.
void Traffic(benchmark::State& state, int cars, bool rickshaw) {
  BenchEngine b(WriteScene("traffic" + std::to_string(cars) + (rickshaw ? "r" : ""), TrafficScene(cars, rickshaw)));
  b.engine.input().SetAxis("Vertical", 1);
  b.engine.input().SetAxis("Horizontal", 0.4f);
  for (int i = 0; i < 100; ++i) b.engine.Step(0.02);  // settled and moving
  for (auto _ : state) b.engine.Step(0.02);
  state.SetItemsProcessed(state.iterations());
  state.counters["bodies"] = b.engine.Module<PhysicsWorld>().bodyCount();
}

void BM_Step_GroundOnly(benchmark::State& s) { Traffic(s, 0, false); }
void BM_Step_Rickshaw(benchmark::State& s) { Traffic(s, 0, true); }
void BM_Step_RickshawAnd30Cars(benchmark::State& s) { Traffic(s, 30, true); }
BENCHMARK(BM_Step_GroundOnly)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Step_Rickshaw)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Step_RickshawAnd30Cars)->Unit(benchmark::kMicrosecond);

// ---------------------------------------------------------------- dispatch

constexpr int kPairs = 50;

std::string TriggerScene() {
  std::string objs = Ground();
  for (int i = 0; i < kPairs; ++i) {
    std::string x = std::to_string(i * 10);
    objs += ", {\"id\": " + std::to_string(100 + i) + ", \"name\": \"Pad\", \"position\": [" + x +
            R"(, 1, 0], "components": [{"type": "BoxCollider", "fields": {"isTrigger": true, "size": [2, 2, 2]}},
                {"type": "ContactCounter"}]})";
    objs += ", {\"id\": " + std::to_string(200 + i) + ", \"name\": \"Mover\", \"position\": [" + x +
            R"(, 1, 5], "components": [{"type": "BoxCollider", "fields": {"size": [0.8, 0.8, 0.8]}},
                {"type": "Rigidbody", "fields": {"isKinematic": true}}, {"type": "ContactCounter"}]})";
  }
  return R"({"scene": "Bench", "objects": [)" + objs + "]}";
}

// Each step every mover jumps 5 m, into or out of its pad (events: true)
// or between two spots clear of it (the baseline), so both runs pay the
// same broadphase moves.
void Triggers(benchmark::State& state, bool events) {
  BenchEngine b(WriteScene("triggers", TriggerScene()));
  std::vector<Transform*> movers;
  for (const auto& go : b.engine.scenes().activeScene()->objects())
    if (go->name() == "Mover") movers.push_back(&go->transform());
  b.engine.Step(0.02);
  PhysicsWorld& w = b.engine.Module<PhysicsWorld>();
  uint64_t before = w.eventsDelivered();
  bool in = false;
  for (auto _ : state) {
    in = !in;
    float z = events ? (in ? 0.0f : 5.0f) : (in ? 5.0f : 10.0f);
    for (Transform* t : movers) t->setPosition({t->position().x, 1, z});
    b.engine.Step(0.02);
  }
  uint64_t delivered = w.eventsDelivered() - before;
  state.counters["deliveries"] = benchmark::Counter(static_cast<double>(delivered), benchmark::Counter::kAvgIterations);
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kPairs);
}

void BM_TriggerStep_Baseline(benchmark::State& s) { Triggers(s, false); }
void BM_TriggerStep_EnterOrExitEveryPair(benchmark::State& s) { Triggers(s, true); }
BENCHMARK(BM_TriggerStep_Baseline)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TriggerStep_EnterOrExitEveryPair)->Unit(benchmark::kMicrosecond);

constexpr int kCrashPairs = 200;

std::string CrashScene() {
  std::string objs = Ground();
  for (int i = 0; i < kCrashPairs; ++i) {
    std::string x = std::to_string(i * 10);
    objs += ", {\"id\": " + std::to_string(1000 + i) + ", \"name\": \"Traffic\", \"tag\": \"Car\", \"position\": [" + x +
            R"(, 5, 0], "components": [{"type": "BoxCollider", "fields": {"size": [2, 2, 2]}}, {"type": "ContactCounter"}]})";
    objs += ", {\"id\": " + std::to_string(2000 + i) + ", \"name\": \"Rickshaw\", \"position\": [" + x +
            R"(, 5, 5], "components": [{"type": "BoxCollider"}, {"type": "ContactCounter"},
                {"type": "Rigidbody", "fields": {"useGravity": false}}]})";
  }
  return R"({"scene": "Bench", "objects": [)" + objs + "]}";
}

// Every fifth step each body jumps 3.5 m, touching its car face to face,
// then jumps back. Both runs do the same simulation; the baseline's grace
// is so long that no touch after the first begins a collision, while with
// the usual grace of three steps apart each touch is a new collision.
void Crashes(benchmark::State& state, bool events) {
  BenchEngine b(WriteScene("crashes", CrashScene()));
  std::vector<std::pair<Transform*, Rigidbody*>> bodies;
  for (const auto& go : b.engine.scenes().activeScene()->objects())
    if (go->name() == "Rickshaw") bodies.emplace_back(&go->transform(), go->GetComponent<Rigidbody>());
  PhysicsWorld& w = b.engine.Module<PhysicsWorld>();
  if (!events) w.contactGraceSteps = 1 << 30;
  int k = 0;
  auto step = [&] {
    bool touch = ++k % 5 == 0;
    for (auto& [t, rb] : bodies) {
      t->setPosition({t->position().x, 5, touch ? 1.5f : 5.0f});
      rb->setVelocity({});
    }
    b.engine.Step(0.02);
  };
  for (int i = 0; i < 10; ++i) step();  // past the first touch
  uint64_t before = w.eventsDelivered();
  for (auto _ : state) step();
  uint64_t delivered = w.eventsDelivered() - before;
  state.counters["deliveries"] = benchmark::Counter(static_cast<double>(delivered), benchmark::Counter::kAvgIterations);
  state.counters["begins"] = benchmark::Counter(static_cast<double>(delivered) / 2, benchmark::Counter::kAvgIterations);
}

void BM_CrashStep_Baseline(benchmark::State& s) { Crashes(s, false); }
void BM_CrashStep_BeginEveryFifthStep(benchmark::State& s) { Crashes(s, true); }
BENCHMARK(BM_CrashStep_Baseline)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CrashStep_BeginEveryFifthStep)->Unit(benchmark::kMicrosecond);

}  // namespace
