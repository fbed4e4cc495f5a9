// Costs of the story kit: a cutscene director's frame, idle directors, a
// camera brain mid-blend or idle, and the dialogue's typing (which must not
// allocate once a line has started).

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
#include <string>

#include "platform/camera/virtual_camera.h"
#include "platform/camera/virtual_camera_brain.h"
#include "platform/core/engine.h"
#include "platform/core/scene_manager.h"
#include "platform/timeline/playable_director.h"
#include "story/dialogue_manager.h"
#include "story/dialogue_trigger.h"

// Every allocation of the process, counted, so a benchmark can report how
// many happen per frame. Not inlined: gcc would see malloc and free meet
// operator new and delete, and warn of a mismatch.
namespace {
std::atomic<uint64_t> g_allocations{0};
}
[[gnu::noinline]] void* operator new(size_t n) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, size_t) noexcept { std::free(p); }

using namespace engine;

namespace {

Scene* Load(Engine& e, const std::string& name, const std::string& json) {
  std::string path = (std::filesystem::temp_directory_path() / ("rk_bench_story_" + name + ".json")).string();
  std::ofstream(path) << json;
  return e.scenes().LoadNow(path, LoadMode::Single);
}

// 8 tracks, 40 keys: four moving objects (ten keys each), two that blink,
// one acting, and a signal track; bound to their objects.
std::string DirectorScene(int idleDirectors) {
  std::string tracks, bindings, objects;
  for (int i = 0; i < 4; ++i) {
    std::string keys;
    for (int k = 0; k < 10; ++k)
      keys += (k ? ", " : "") + std::string(R"({"time": )") + std::to_string(k * 100) + R"(, "position": [)" +
              std::to_string(k) + R"(, 0, 0], "rotation": [0, )" + std::to_string(k * 10) + R"(, 0]})";
    tracks += R"({"name": "M)" + std::to_string(i) + R"(", "type": "Transform", "keys": [)" + keys + "]},";
    bindings += R"({"stream": "M)" + std::to_string(i) + R"(", "target": {"ref": )" + std::to_string(10 + i) + "}},";
    objects += R"(, {"id": )" + std::to_string(10 + i) + R"(, "name": "Mover"})";
  }
  for (int i = 0; i < 2; ++i) {
    tracks += R"({"name": "A)" + std::to_string(i) + R"(", "type": "Activation", "clips": [{"start": 100, "end": 400}]},)";
    bindings += R"({"stream": "A)" + std::to_string(i) + R"(", "target": {"ref": )" + std::to_string(20 + i) + "}},";
    objects += R"(, {"id": )" + std::to_string(20 + i) + R"(, "name": "Blinker"})";
  }
  tracks += R"({"name": "Actor", "type": "Animation", "clips": [{"start": 0, "end": 900, "state": "Idle"}]},)";
  tracks += R"({"name": "Marks", "type": "Signal", "markers": [{"time": 950, "signal": "End"}]})";
  bindings += R"({"stream": "Actor", "target": {"ref": 30}})";
  objects += R"(, {"id": 30, "name": "Actor", "components": [{"type": "Animator"}]})";
  // Twenty more objects either way: with an idle director each, or bare.
  std::string idle;
  for (int i = 0; i < 20; ++i)
    idle += R"(, {"id": )" + std::to_string(40 + i) + R"(, "name": "Idle")" +
            (i < idleDirectors ? R"(, "components": [{"type": "PlayableDirector",
      "fields": {"playableAsset": {"new": "TimelineAsset", "fields": {"duration": 5, "tracks": []}}}}]})" : "}");
  return R"({"scene": "Bench", "objects": [
    {"id": 1, "name": "Cutscene", "components": [{"type": "PlayableDirector", "fields": {
      "playableAsset": {"new": "TimelineAsset", "fields": {"duration": 1000, "tracks": [)" + tracks + R"(]}},
      "bindings": [)" + bindings + R"(]}}]})" + objects + idle + "]}";
}

void BM_DirectorFrame_8Tracks40Keys(benchmark::State& state) {
  Engine e;
  Load(e, "director", DirectorScene(0));
  auto* d = e.scenes().FindPath("Cutscene")->GetComponent<PlayableDirector>();
  d->Play();
  for (auto _ : state) {
    d->Advance(0.25f, 0.25f);
    if (d->time() > 900) d->setTime(0);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DirectorFrame_8Tracks40Keys);

// A whole engine frame of a scene whose cutscene is not playing, with 20
// objects that are bare or carry an idle director each: idle directors
// should not show.
void BM_EngineFrame_IdleDirectors(benchmark::State& state) {
  Engine e;
  Load(e, "idle", DirectorScene(static_cast<int>(state.range(0))));  // none of them playing
  e.Step(1.0 / 60);
  for (auto _ : state) e.Step(1.0 / 60);
  state.SetLabel(std::to_string(state.range(0)) + " idle directors");
}
BENCHMARK(BM_EngineFrame_IdleDirectors)->Arg(0)->Arg(20);

// A brain blending between two moving shots, every update.
void BM_BrainUpdate_Blending(benchmark::State& state) {
  Engine e;
  Load(e, "brain", R"({"scene": "Brain", "objects": [
    {"id": 1, "name": "Out", "components": [{"type": "Camera"}, {"type": "VirtualCameraBrain", "fields": {
      "defaultBlend": {"style": "EaseInOut", "time": 1000000}}}]},
    {"id": 2, "name": "Car", "position": [0, 0, 10]},
    {"id": 3, "name": "A", "components": [{"type": "VirtualCamera", "fields": {"follow": {"ref": 2}, "lookAt": {"ref": 2}}}]},
    {"id": 4, "name": "B", "active": false, "components": [{"type": "VirtualCamera", "fields": {"priority": 20,
      "follow": {"ref": 2}, "lookAt": {"ref": 2}, "followOffset": [3, 2, -4]}}]}]})");
  auto* brain = e.scenes().FindPath("Out")->GetComponent<VirtualCameraBrain>();
  brain->ManualUpdate(0.016f);
  e.scenes().FindPath("B")->SetActive(true);
  brain->ManualUpdate(0.016f);
  if (!brain->isBlending()) state.SkipWithError("no blend running");
  for (auto _ : state) brain->ManualUpdate(0.016f);
  benchmark::DoNotOptimize(e.scenes().FindPath("Out")->transform().position());
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BrainUpdate_Blending);

// A whole engine frame of a scene of the argument's number of objects with
// an idle brain and no other camera to follow (a level's own scene before
// its chase camera is on): the brain must not search the scene every frame.
void BM_EngineFrame_IdleBrainNothingToFollow(benchmark::State& state) {
  Engine e;
  std::string objects;
  for (int i = 0; i < state.range(0); ++i) objects += R"(, {"id": )" + std::to_string(10 + i) + R"(, "name": "Prop"})";
  Load(e, "idle_brain", R"({"scene": "IdleBrain", "objects": [
    {"id": 1, "name": "Out", "components": [{"type": "Camera"}, {"type": "VirtualCameraBrain"}]})" + objects + "]}");
  e.Step(1.0 / 60);
  for (auto _ : state) e.Step(1.0 / 60);
}
BENCHMARK(BM_EngineFrame_IdleBrainNothingToFollow)->Arg(0)->Arg(1000);

// Frames while a 200-character line types, against frames of the same open
// conversation once the line is complete: typing should add no allocation.
void BM_DialogueTyping_AllocationsPerFrame(benchmark::State& state) {
  Engine e;
  std::string line(200, 'a');
  Load(e, "typing", R"({"scene": "Typing", "objects": [
    {"id": 1, "name": "GameManager", "components": [{"type": "GameManager", "fields": {"Player": {"ref": 13}}}]},
    {"id": 13, "name": "Player", "components": [{"type": "Animator"}, {"type": "ControllerInputManager"}]},
    {"id": 2, "name": "HUD", "components": [{"type": "Canvas"}, {"type": "UIManager", "fields": {
      "ControlsGroup": {"ref": 3}, "ActionButton": {"ref": 4}}}]},
    {"id": 3, "name": "Controls", "parent": 2, "components": [{"type": "CanvasGroup"}]},
    {"id": 4, "name": "Action", "parent": 2, "components": [{"type": "Button"}]},
    {"id": 5, "name": "Line", "parent": 2, "components": [{"type": "Text"}]},
    {"id": 6, "name": "Name", "parent": 2, "components": [{"type": "Text"}]},
    {"id": 7, "name": "DialogueManager", "components": [{"type": "DialogueManager", "fields": {
      "nameText": {"ref": 6}, "dialogueText": {"ref": 5}}}]},
    {"id": 8, "name": "Speaker", "components": [{"type": "HumanoidBehavior", "fields": {"CharacterName": "A"}}]},
    {"id": 9, "name": "Cam", "components": [{"type": "VirtualCamera"}]},
    {"id": 10, "name": "Brain", "components": [{"type": "Camera"}, {"type": "VirtualCameraBrain"}]},
    {"id": 11, "name": "CameraManager", "components": [{"type": "CameraManager", "fields": {"CameraBrain": {"ref": 10}}}]},
    {"id": 12, "name": "Talk", "components": [{"type": "DialogueTrigger", "fields": {"dialogues": {
      "Human": {"ref": 8}, "Focus": {"ref": 9}, "dialogue": [{"sentences": ")" + line + R"("}]}}}]}]})");
  for (int i = 0; i < 3; ++i) e.Step(1.0 / 60);
  auto* talk = e.scenes().FindPath("Talk")->GetComponent<DialogueTrigger>();
  double typing = 0, open = 0;
  int64_t frames = 0;
  // The time is of no interest here, only the counts.
  for (auto _ : state) {
    talk->TriggerDialogue();
    e.Step(1.0 / 60);
    uint64_t before = g_allocations.load();
    for (int f = 0; f < 150; ++f) e.Step(1.0 / 60);  // inside the line
    typing += double(g_allocations.load() - before);
    for (int f = 0; f < 60; ++f) e.Step(1.0 / 60);  // the line is complete, the box still open
    before = g_allocations.load();
    for (int f = 0; f < 150; ++f) e.Step(1.0 / 60);
    open += double(g_allocations.load() - before);
    DialogueManager::Instance()->DisplayNextSentence();
    for (int f = 0; f < 20; ++f) e.Step(1.0 / 60);
    frames += 150;
  }
  state.counters["allocs_per_frame_typing"] = typing / double(frames);
  state.counters["allocs_per_frame_open"] = open / double(frames);
}
BENCHMARK(BM_DialogueTyping_AllocationsPerFrame)->Iterations(3);

}  // namespace
