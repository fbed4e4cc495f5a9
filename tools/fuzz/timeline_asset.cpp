// The timeline reader, and a director playing what it read: any file reads
// or fails with a LoadError; a timeline that reads plays through (jumps,
// pauses and its end included) with every track bound, never crashing.

#include "fuzz_support.h"
#include "platform/animation/animator.h"
#include "platform/assets/assets.h"
#include "platform/audio/audio_source.h"
#include "platform/camera/virtual_camera.h"
#include "platform/camera/virtual_camera_brain.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/load_context.h"
#include "platform/core/type_info.h"
#include "platform/render/camera.h"
#include "platform/timeline/playable_director.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static fuzz::Scratch scratch;
  scratch.Fresh();
  std::string file = scratch.Write("fuzz.timeline.json", fuzz::Bytes(data, size));
  engine::Engine eng{engine::EngineConfig{}};
  std::shared_ptr<engine::TimelineAsset> asset;
  try {
    // By name: clang's fuzz build inlines TypeOf<> away and leaves no symbol.
    asset = std::dynamic_pointer_cast<engine::TimelineAsset>(
        eng.assets().Load(file, engine::Registry::Find("TimelineAsset")));
  } catch (const engine::LoadError&) {
    return 0;
  }
  if (!asset) fuzz::Finding("a timeline loaded as something else");
  engine::GameObject* target = engine::GameObject::Create("Target");
  target->AddComponent<engine::Animator>();
  target->AddComponent<engine::AudioSource>()->playOnAwake = false;
  target->AddComponent<engine::Camera>();
  target->AddComponent<engine::VirtualCameraBrain>();
  engine::GameObject* shot = engine::GameObject::Create("Shot");
  auto* cam = shot->AddComponent<engine::VirtualCamera>();
  engine::GameObject* go = engine::GameObject::Create("Cutscene");
  auto* d = go->AddComponent<engine::PlayableDirector>();
  d->playableAsset = asset;
  d->extrapolationMode = size % 2 ? engine::DirectorWrapMode::Hold : engine::DirectorWrapMode::None;
  for (const engine::TimelineTrack& t : d->outputs()) {
    d->SetGenericBinding(t.name, target);
    for (const engine::TimelineClip& c : t.clips)
      if (!c.camera.empty()) d->references.push_back({c.camera, cam});
  }
  d->Play();
  double step = d->duration() > 0 ? d->duration() / 6 : 0.1;
  for (int frame = 0; frame < 10; ++frame) {
    if (frame == 3) d->setTime(d->duration() * 0.8);
    if (frame == 5) d->Pause();
    if (frame == 6) d->Resume();
    eng.Step(step);
  }
  if (d->time() < 0) fuzz::Finding("a director's time went below zero");
  return 0;
}
