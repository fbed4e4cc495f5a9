/*
 * Replaces the current scene through an asynchronous load while a slider follows its progress.
 * LoadingScreen runs the sequence on this component, and Back is the same path with a fixed scene
 * name.
 */
#include "core/loading.h"

#include "platform/core/scene_manager.h"
#include "platform/core/type_builder.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"

RK_REGISTER(Loading)

void Loading::Describe(engine::TypeBuilder<Loading>& b) {
  b.Field("loading", &Loading::loading)
      .Field("loadingSlider", &Loading::loadingSlider)
      .Field("loadingText", &Loading::loadingText);
  b.Op("LoadingScreen", &Loading::LoadingScreen).Op("Back", &Loading::Back);
}

void Loading::OnCreate() {
  PlainInstance<Loading>::Claim(this);
}

void Loading::LoadingScreen(std::string str) { StartSequence(LoadScene(str)); }

void Loading::Back() { LoadingScreen("LevelSelection"); }

engine::Sequence Loading::LoadScene(std::string scene) {
  engine::Time::setTimeScale(1);
  loading->SetActive(true);
  operation = engine::Engine::Current().scenes().LoadSceneAsync(scene);
  // Holding its own pointer lets the loop finish on the load it started, even if operation is
  // reassigned.
  std::shared_ptr<engine::AsyncLoad> op = operation;
  while (!op->isDone()) {
    // Progress is scaled so that 0.45 shows as half and 0.9 or more as a full bar.
    loadingSlider->setValue(engine::Clamp01(op->progress() / 0.9f));
    engine::NextFrame next;
    co_await next;
  }
}
