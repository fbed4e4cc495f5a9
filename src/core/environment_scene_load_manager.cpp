/*
 * Runs a frame-by-frame sequence that adds a second scene beside the current one and hands over to
 * the activity manager once that scene is usable. OnStart and Init both begin it through
 * LoadScene. The sequence ends by calling Init on activityManager, so OnStart has to fetch that
 * reference first.
 */
#include "core/environment_scene_load_manager.h"

#include "core/game_manager.h"
#include "missions/activity_manager.h"
#include "platform/core/scene_manager.h"
#include "platform/core/type_builder.h"

RK_REGISTER(EnvironmentSceneLoadManager)

void EnvironmentSceneLoadManager::Describe(engine::TypeBuilder<EnvironmentSceneLoadManager>& b) {
  b.Field("SceneName", &EnvironmentSceneLoadManager::SceneName)
      .Field("Loading", &EnvironmentSceneLoadManager::Loading)
      .Field("Environment", &EnvironmentSceneLoadManager::Environment)
      .Field("activityManager", &EnvironmentSceneLoadManager::activityManager);
  b.Op("Init", &EnvironmentSceneLoadManager::Init).Op("LoadScene", &EnvironmentSceneLoadManager::LoadScene);
}

void EnvironmentSceneLoadManager::OnCreate() {
  LazyInstance<EnvironmentSceneLoadManager>::Claim(this);
}

void EnvironmentSceneLoadManager::OnStart() {
  activityManager = ActivityManager::Instance();
  LoadScene(SceneName);
}

engine::Sequence EnvironmentSceneLoadManager::Load(std::string scene) {
  engine::Time::setTimeScale(1);
  Loading->SetActive(true);
  operation = engine::Engine::Current().scenes().LoadSceneAsync(scene, engine::LoadMode::Additive);
  // The local copy keeps this sequence polling its own load even if another LoadScene call
  // replaces operation in the meantime.
  std::shared_ptr<engine::AsyncLoad> op = operation;
  while (!op->isDone()) {
    engine::NextFrame next;
    co_await next;
  }
  // An environment that never brings a GameManager leaves the panel up.
  while (!GameManager::Instance()) {
    engine::NextFrame next;
    co_await next;
  }
  Loading->SetActive(false);
  Environment->SetActive(true);
  activityManager->Init();
}
