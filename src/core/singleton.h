#pragma once
// Base for a behaviour class T that is reached through T::Instance() and
// made on demand: the instance is searched for in the loaded scenes, or
// created on a new object that survives scene loads. Once any T is
// destroyed, T counts as shutting down for the rest of the run and
// Instance() returns nothing.

#include <mutex>
#include <string>

#include "core/instance.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/ref.h"
#include "platform/core/scene_manager.h"

template <class T>
class Singleton : public engine::Behaviour {
 public:
  static constexpr const char* kTypeName = "Singleton";
  using BaseType = engine::Behaviour;
  static void Describe(engine::TypeBuilder<Singleton<T>>&) {}

  static engine::Ref<T> Instance() {
    State& s = state();
    if (s.applicationIsQuitting) {
      engine::Log::Warning(std::string("[Singleton] Instance '") + T::kTypeName +
                           "' already destroyed on application quit. Won't create again - returning null.");
      return nullptr;
    }
    std::lock_guard lock(s.lock);
    if (s.instance) return s.instance;
    s.instance = instance_detail::FindLive<T>();
    if (engine::FindObjectsOfType<T>().size() > 1) {
      engine::Log::Error(
          "[Singleton] Something went really wrong  - there should never be more than 1 singleton! Reopenning the "
          "scene might fix it.");
      return s.instance;
    }
    if (!s.instance) {
      engine::GameObject* go = engine::GameObject::Create(std::string("~") + T::kTypeName);
      s.instance = go->AddComponent<T>();
      engine::Engine::Current().scenes().DontDestroyOnLoad(go);
      engine::Log::Info(std::string("[Singleton] An instance of ") + T::kTypeName + " is needed in the scene, so '" +
                        go->DisplayName() + "' was created with DontDestroyOnLoad.");
    } else {
      engine::Log::Info("[Singleton] Using instance already created: " + s.instance->gameObject().name());
    }
    return s.instance;
  }

 protected:
  // A T that overrides this must call it.
  void OnDestroy() override { state().applicationIsQuitting = true; }

 private:
  struct State {
    engine::Ref<T> instance;
    std::mutex lock;
    bool applicationIsQuitting = false;
    uint64_t run = 0;
  };
  static State& state() {
    static State s;
    // Each run of the game (a new engine) starts afresh.
    if (s.run != engine::Engine::RunId()) {
      s.run = engine::Engine::RunId();
      s.instance = nullptr;
      s.applicationIsQuitting = false;
    }
    return s;
  }
};
