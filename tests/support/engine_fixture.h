#pragma once
// A fresh engine per test, a fixed step, scenes from inline JSON, and the log
// captured. Tests act through what a player or a hook list could do.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/scene_manager.h"

namespace testing_support {

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Writes `json` to a file in the test's folder and loads it at once.
  engine::Scene* LoadJson(const std::string& json, engine::LoadMode mode = engine::LoadMode::Single);
  // Path of a file written into the test's folder.
  std::string WriteFile(const std::string& name, const std::string& content);
  void Step(int frames = 1);
  // Steps until pred() holds or maxFrames have run; returns the frames run.
  int StepUntil(int maxFrames, const std::function<bool()>& pred);
  void RunSeconds(double seconds);
  engine::GameObject* Find(const std::string& path) const;
  template <class T>
  T* Get(const std::string& path) const {
    engine::GameObject* go = Find(path);
    EXPECT_NE(go, nullptr) << "no object at " << path;
    return go ? go->GetComponent<T>() : nullptr;
  }
  // Restarts the engine on the same data folder (a new run of the game).
  void Restart();

  virtual std::string AssetsDir() const;
  bool persistent = false;  // give the engine a data folder
  double dt = 1.0 / 60.0;
  std::string dir;
  std::unique_ptr<engine::Engine> eng;
  std::unique_ptr<engine::LogCapture> log;
};

}  // namespace testing_support
