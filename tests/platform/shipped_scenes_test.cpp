/*
 * Checks the shipped scenes from two sides: each .json file in the scenes directory must pass
 * validation, and the build's scene list must equal a fixed, ordered list whose names all resolve
 * to existing files.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/core/load_context.h"
#include "support/engine_fixture.h"

using testing_support::EngineTest;

namespace {

class ShippedScenes : public EngineTest {};

// Every scene the game ships must load: types, fields, methods, references
// and assets all exist.
TEST_F(ShippedScenes, EverySceneInTheAssetsLoads) {
  int count = 0;
  for (const auto& f : std::filesystem::directory_iterator(std::string(RICKSHAW_ASSETS_DIR) + "/scenes")) {
    if (f.path().extension() != ".json") continue;
    ++count;
    // Catching the error per file records a failure for one bad scene and lets the loop go on to
    // the next.
    try {
      eng->scenes().Validate(f.path().string());
    } catch (const engine::LoadError& e) {
      ADD_FAILURE() << e.what();
    }
  }
  // Without this, a directory holding no scenes would pass.
  EXPECT_GT(count, 0);
}

TEST_F(ShippedScenes, TheBuildListsItsScenesInOrderAndEachExists) {
  const std::vector<std::string> expected = {"Splash", "MainMenu", "LevelSelection", "CharacterSelection",
                                             "Rikshawselection", "Gameplay", "City"};
  EXPECT_EQ(eng->scenes().buildScenes(), expected);
  for (const std::string& name : eng->scenes().buildScenes()) {
    auto path = eng->scenes().ResolvePath(name);
    ASSERT_TRUE(path);
    if (!std::filesystem::exists(*path)) ADD_FAILURE() << name << " is in the build but " << *path << " is missing";
  }
}

}  // namespace
