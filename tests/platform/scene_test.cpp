/*
 * Runs scenes through an engine set up by the EngineTest fixture. The first part changes the root
 * objects step by step and compares their names, in order, after each step. The rest feeds the
 * loader scene files and the assets they name: most must end in a LoadError whose text says what
 * is wrong and where, and one test follows relative asset paths to the files they reach. The
 * failing cases catch the exception themselves, so a load that wrongly succeeds is reported as a
 * test failure.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/assets/asset.h"
#include "platform/core/load_context.h"
#include "platform/render/mesh_renderer.h"
#include "platform/ui/image.h"
#include "support/engine_fixture.h"

using namespace engine;
using testing_support::EngineTest;

namespace {

class SceneRoots : public EngineTest {
 protected:
  // Reads the active scene anew on each call, so one comparison checks both which roots exist and
  // their order. Roots of the survivor scene are not included.
  std::vector<std::string> RootNames() const {
    std::vector<std::string> out;
    for (GameObject* r : eng->scenes().activeScene()->roots()) out.push_back(r->name());
    return out;
  }
};

// The root list leaves holes where roots went and closes them later; every
// way a root comes and goes must keep the sibling order.
TEST_F(SceneRoots, SiblingOrder_SurvivesDestroysMovesAndReparenting) {
  // E has D as its parent, so only five of these six objects are roots.
  LoadJson(R"({"scene": "Roots", "objects": [
    {"id": 1, "name": "A"}, {"id": 2, "name": "B"}, {"id": 3, "name": "C"},
    {"id": 4, "name": "D"}, {"id": 5, "name": "E", "parent": 4}, {"id": 6, "name": "F"}]})");
  using Names = std::vector<std::string>;
  EXPECT_EQ(RootNames(), (Names{"A", "B", "C", "D", "F"}));

  eng->Destroy(Find("B"));
  eng->FlushDestroys();
  EXPECT_EQ(RootNames(), (Names{"A", "C", "D", "F"}));
  // The index counts the roots that are left, not the slots they sit in: C was at 2 behind A and
  // B, and is at 1 once B is gone.
  EXPECT_EQ(Find("C")->transform().GetSiblingIndex(), 1);

  // Moving A leaves its old place at the front open, without any object being destroyed.
  Find("A")->transform().SetAsLastSibling();
  EXPECT_EQ(RootNames(), (Names{"C", "D", "F", "A"}));

  GameObject* e = Find("D/E");
  ASSERT_NE(e, nullptr);
  // A null parent turns E into a root, which joins at the end of the list. Giving it a parent
  // again below must take it out without disturbing the others.
  e->transform().SetParent(nullptr);
  EXPECT_EQ(RootNames(), (Names{"C", "D", "F", "A", "E"}));
  e->transform().SetParent(&Find("C")->transform());
  EXPECT_EQ(RootNames(), (Names{"C", "D", "F", "A"}));

  // Removing from the back, then adding again, leaves no stale slot behind.
  eng->Destroy(Find("A"));
  eng->Destroy(Find("F"));
  eng->FlushDestroys();
  // Only C and D are left at this point, so the new root must come third, at index 2. A slot still
  // counted for A or F would push it further back.
  GameObject* g = GameObject::Create("G");
  EXPECT_EQ(RootNames(), (Names{"C", "D", "G"}));
  EXPECT_EQ(g->transform().GetSiblingIndex(), 2);

  // The object moves from one scene's root list to the other's, so it must vanish from the first
  // and be the single root of the second.
  eng->scenes().DontDestroyOnLoad(Find("D"));
  EXPECT_EQ(RootNames(), (Names{"C", "G"}));
  EXPECT_EQ(eng->scenes().survivorScene()->roots().size(), 1u);
}

// ---------------------------------------------------------------- loading errors

class SceneLoading : public EngineTest {};

// A file with a mistake of every kind: the load fails once, naming them all.
TEST_F(SceneLoading, EveryMistakeOfAFile_IsReportedTogether) {
  // A good scene is loaded first, so that the end of the test can tell whether the failed load
  // touched it.
  LoadJson(R"({"scene": "Before", "objects": [{"id": 1, "name": "Keep"}]})");
  // Two objects carry two mistakes each in a single component or list, and E has one in its own
  // keys and one in its component. The SetActive call of object C is correct and must not be
  // reported, yet it still counts: the wrong calls around it are [0] and [2]. That makes 1 + 2 + 2
  // + 1 + 2 = 8 errors.
  std::string file = WriteFile("mistakes.json", R"({"scene": "Mistakes", "objects": [
    {"id": 1, "name": "A", "components": [{"type": "Nope"}]},
    {"id": 2, "name": "B", "components": [{"type": "Text", "fields": {"txet": "x", "fontSize": "big"}}]},
    {"id": 3, "name": "C", "components": [{"type": "Button", "fields": {"onClick": [
      {"target": 3, "method": "Fly"}, {"target": 3, "method": "SetActive", "arg": true},
      {"target": 3, "component": "Text", "method": "Clear"}]}}]},
    {"id": 4, "name": "D", "components": [{"type": "TrafficLane", "fields": {"light": {"ref": 99}}}]},
    {"id": 5, "name": "E", "positon": [0, 0, 0],
     "components": [{"type": "Image", "fields": {"sprite": {"asset": "nope/none.png"}}}]}]})");
  std::vector<std::string> errors;
  std::string what;
  try {
    eng->scenes().LoadNow(file);
    FAIL() << "expected a load error";
  } catch (const LoadError& e) {
    // The texts are copied out because the exception is gone after the catch block.
    errors = e.errors();
    what = e.what();
  }
  const std::vector<std::string> expected = {
      R"(object 1 "A": component Nope: unknown type "Nope")",
      R"(object 2 "B": component Text: unknown field "txet")",
      R"(object 2 "B": component Text: field fontSize: invalid value "big" (expected an integer))",
      R"(object 3 "C": component Button: field onClick: [0]: unknown method GameObject.Fly)",
      R"(object 3 "C": component Button: field onClick: [2]: object "C" has no Text)",
      R"(object 4 "D": component TrafficLane: field light: reference to unknown id 99)",
      R"(object 5 "E": unknown object key "positon")",
      R"(object 5 "E": component Image: field sprite: asset: nope/none.png)",
  };
  // This must stop the test on a mismatch, since the loop indexes both lists by the same i.
  ASSERT_EQ(errors.size(), expected.size()) << what;
  for (size_t i = 0; i < expected.size(); ++i) {
    // Searching backwards from position 0 can only match at the very start, so a result of 0 means
    // the text begins with the file name.
    EXPECT_EQ(errors[i].rfind(file + ": ", 0), 0u) << "each names the file: " << errors[i];
    EXPECT_NE(errors[i].find(expected[i]), std::string::npos) << "in file order, expected " << expected[i] << "\n" << what;
  }
  // The first line of the message is a summary with the count; the part after the newline is left
  // out of this comparison.
  EXPECT_EQ(what.substr(0, what.find('\n')), file + ": 8 errors");
  EXPECT_NE(Find("Keep"), nullptr) << "a failed load leaves the loaded scenes alone";
  EXPECT_EQ(Find("A"), nullptr);
}

// "./" names a file beside the file that names it: a scene's assets beside
// the scene, a material's texture beside the material, wherever they are.
TEST_F(SceneLoading, DotSlashAssetPaths_AreBesideTheFileThatNamesThem) {
  namespace fs = std::filesystem;
  fs::create_directories(dir + "/looks");
  // Both copies come from the same picture, so only the path can tell which one was loaded.
  fs::copy_file(std::string(RICKSHAW_ASSETS_DIR) + "/menus/ui/arrow_left.png", dir + "/arrow.png");
  fs::copy_file(std::string(RICKSHAW_ASSETS_DIR) + "/menus/ui/arrow_left.png", dir + "/looks/paint.png");
  // "./paint.png" exists only in looks. If it were looked up beside the scene instead, it would be
  // missing and the load would fail.
  WriteFile("looks/red.material.json", R"({"color": [1, 0, 0, 1], "mainTexture": {"asset": "./paint.png"}})");
  LoadJson(R"({"scene": "Beside", "objects": [
    {"id": 1, "name": "Icon", "components": [{"type": "Image", "fields": {"sprite": {"asset": "./arrow.png"}}}]},
    {"id": 2, "name": "Box", "components": [{"type": "MeshRenderer", "fields": {"material": {"asset": "./looks/red.material.json"}}}]}]})");
  auto* image = Get<Image>("Icon");
  // The whole chain of pointers is checked before the next line follows it, because a null in the
  // middle would crash the test instead of failing it.
  ASSERT_TRUE(image && image->sprite && image->sprite->texture);
  // lexically_normal tidies the path as text, without asking the disk, so a leftover "./" in the
  // loaded path would show up as a difference.
  EXPECT_EQ(image->sprite->texture->path, fs::path(dir + "/arrow.png").lexically_normal().string());
  auto* box = Get<MeshRenderer>("Box");
  ASSERT_TRUE(box && box->material && box->material->mainTexture);
  EXPECT_EQ(box->material->mainTexture->path, fs::path(dir + "/looks/paint.png").lexically_normal().string());

  // A missing one is named where it was looked for.
  try {
    LoadJson(R"({"scene": "Missing", "objects": [
      {"id": 1, "name": "Icon", "components": [{"type": "Image", "fields": {"sprite": {"asset": "./gone.png"}}}]}]})");
    ADD_FAILURE() << "expected a load error";
  } catch (const LoadError& e) {
    EXPECT_NE(std::string(e.what()).find(fs::path(dir + "/gone.png").lexically_normal().string()), std::string::npos)
        << e.what();
  }
}

// Data that would take the loader down with it: too deep to hold, or
// assets that name each other. Each fails the load with a clear message.
TEST_F(SceneLoading, DeepNestingAndAssetCycles_FailTheLoadClearly) {
  // The brackets balance, so the text is well-formed JSON and only its depth is wrong. A reader
  // that calls itself for each level could run out of stack on it.
  std::string deep(300000, '[');
  deep += std::string(300000, ']');
  std::string deepField = std::string(100000, '[') + std::string(100000, ']');
  // Each material needs the other one loaded first, so without a check the loader would go round
  // for ever.
  WriteFile("a.material.json", R"({"mainTexture": {"asset": "./b.material.json"}})");
  WriteFile("b.material.json", R"({"color": [1, 0, 0, 1], "mainTexture": {"asset": "./a.material.json"}})");
  struct Case {
    const char* name;
    std::string scene;
    const char* message;
  };
  // The first case puts the depth in a key the scene does not use, and the second in a field of a
  // component. Both must give the same message, so the limit holds for the whole text.
  const Case cases[] = {
      {"nested arrays in an ignored key", R"({"scene": "Deep", "comment": )" + deep + R"(, "objects": []})",
       "invalid JSON: nested deeper than 128 levels"},
      {"a field nested deep", R"({"scene": "Deep", "objects": [{"id": 1, "components": [{"type": "Text", "fields": {"text": )" +
                                  deepField + "}}]}]}",
       "invalid JSON: nested deeper than 128 levels"},
      {"materials that name each other",
       R"({"scene": "Cycle", "objects": [{"id": 1, "name": "Box", "components": [{"type": "MeshRenderer", "fields": {"material": {"asset": "./a.material.json"}}}]}]})",
       "asset cycle: "},
  };
  for (const Case& c : cases) {
    try {
      LoadJson(c.scene);
      ADD_FAILURE() << c.name << ": expected a load error";
    } catch (const LoadError& e) {
      std::string what = e.what();
      EXPECT_NE(what.find(c.message), std::string::npos) << c.name << ": " << what.substr(0, 300);
    }
  }
}

// Numbers the code behind a field cannot hold, or would turn into counts
// and sizes beyond reason, fail the load instead of running on.
TEST_F(SceneLoading, NumbersOutOfRange_FailTheLoad) {
  struct Case {
    const char* name;
    const char* component;
    const char* message;
  };
  // Some of the limits in numbers: 1e39 is above the largest float, about 3.4e38.
  // 18446744073709551615 is 2^64 - 1, which fits an unsigned 64-bit number but not a signed one.
  // 8589934592 is 2^33, a bit beyond the 32 of a layer mask. Area 16 is one past the last allowed,
  // 15.
  const Case cases[] = {
      {"a float beyond a float's range", R"({"type": "Rigidbody", "fields": {"mass": 1e300}})",
       "field mass: invalid value 1e+300 (beyond the range of a float)"},
      {"a vector component beyond a float's range", R"({"type": "BoxCollider", "fields": {"size": [1, 1e39, 1]}})",
       "beyond the range of a float"},
      {"a whole number beyond 64 bits", R"({"type": "NavMeshAgent", "fields": {"areaMask": 18446744073709551615}})",
       "field areaMask: invalid value"},
      {"a layer mask beyond 32 bits", R"({"type": "NavMeshSurface", "fields": {"walkableLayers": 8589934592}})",
       "(a layer mask has 32 bits)"},
      {"a huge agent height", R"({"type": "NavMeshSurface", "fields": {"agentHeight": 1e30}})",
       "field agentHeight: value 1e+30 is out of range (0.1 to 100)"},
      {"no cell size", R"({"type": "NavMeshSurface", "fields": {"cellSize": 0}})", "field cellSize: value 0 is out of range"},
      {"a slope past upright", R"({"type": "NavMeshSurface", "fields": {"agentMaxSlope": 200}})", "out of range (0 to 90)"},
      {"an area past the last", R"({"type": "NavMeshModifier", "fields": {"area": 16}})", "out of range (0 to 15)"},
      {"a walker of huge radius", R"({"type": "NavMeshAgent", "fields": {"radius": 1e20}})", "field radius: value 1e+20"},
      {"a walker going backwards", R"({"type": "NavMeshAgent", "fields": {"speed": -1}})", "field speed: value -1 is out of range"},
  };
  for (const Case& c : cases) {
    // The rows differ only in this one component, so an error can be traced to the number in it.
    std::string scene = std::string(R"({"scene": "Numbers", "objects": [{"id": 1, "name": "X", "components": [)") +
                        c.component + "]}]}";
    try {
      LoadJson(scene);
      // ADD_FAILURE notes the failure and goes on, so the remaining rows still run.
      ADD_FAILURE() << c.name << ": expected a load error";
    } catch (const LoadError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.name << ": " << e.what();
    }
  }
}

}  // namespace
