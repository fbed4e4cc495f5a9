// The animator-controller reader, and a state machine running what it read:
// any file reads or fails with a LoadError; a controller that reads plays a
// few frames with its parameters pushed around, never crashing.

#include "fuzz_support.h"
#include "platform/animation/animator.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/load_context.h"
#include "platform/core/scene_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::shared_ptr<engine::AnimatorController> controller;
  try {
    engine::Value doc = engine::ParseJson(std::string(fuzz::Bytes(data, size)), "fuzz.animator.json");
    controller = engine::AnimatorController::FromValue(doc, "fuzz.animator.json");
  } catch (const engine::LoadError&) {
    return 0;
  }
  engine::Engine eng{engine::EngineConfig{}};
  engine::GameObject* go = engine::GameObject::Create("Animated");
  auto* animator = go->AddComponent<engine::Animator>();
  animator->setRuntimeAnimatorController(controller);
  for (int frame = 0; frame < 4; ++frame) {
    for (const auto& p : controller->parameters) {
      switch (p.type) {
        case engine::AnimatorParameterType::Float: animator->SetFloat(p.name, frame * 0.75f - 1); break;
        case engine::AnimatorParameterType::Int: animator->SetInteger(p.name, frame - 1); break;
        case engine::AnimatorParameterType::Bool: animator->SetBool(p.name, frame % 2 == 0); break;
        case engine::AnimatorParameterType::Trigger: animator->SetTrigger(p.name); break;
      }
    }
    eng.Step(0.25);
  }
  return 0;
}
