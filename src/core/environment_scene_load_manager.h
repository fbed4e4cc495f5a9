#pragma once
// Loads the gameplay scene's environment additively, waits for a
// GameManager, then hides the loading panel, shows the environment and
// starts the stored level.

#include <memory>
#include <string>

#include "core/instance.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/core/sequence.h"

namespace engine {
class AsyncLoad;
class GameObject;
}  // namespace engine
class ActivityManager;

class EnvironmentSceneLoadManager : public engine::Behaviour {
 public:
  RK_COMPONENT(EnvironmentSceneLoadManager, engine::Behaviour)

  std::string SceneName;                        // the environment scene
  engine::Ref<engine::GameObject> Loading;      // its loading panel
  std::shared_ptr<engine::AsyncLoad> operation;
  engine::Ref<engine::GameObject> Environment;  // shown when loading is over
  engine::Ref<ActivityManager> activityManager; // taken at scene start

  static engine::Ref<EnvironmentSceneLoadManager> Instance() {
    return LazyInstance<EnvironmentSceneLoadManager>::Get();
  }

  void Init() { LoadScene(SceneName); }
  void LoadScene(std::string str) { StartSequence(Load(str)); }

 private:
  void OnCreate() override;
  void OnStart() override;
  engine::Sequence Load(std::string scene);
};
