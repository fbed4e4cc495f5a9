#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/engine_fixture.h"

using namespace engine;
using testing_support::EngineTest;

namespace {

class SceneRoots : public EngineTest {
 protected:
  std::vector<std::string> RootNames() const {
    std::vector<std::string> out;
    for (GameObject* r : eng->scenes().activeScene()->roots()) out.push_back(r->name());
    return out;
  }
};

// The root list leaves holes where roots went and closes them later; every
// way a root comes and goes must keep the sibling order.
TEST_F(SceneRoots, SiblingOrder_SurvivesDestroysMovesAndReparenting) {
  LoadJson(R"({"scene": "Roots", "objects": [
    {"id": 1, "name": "A"}, {"id": 2, "name": "B"}, {"id": 3, "name": "C"},
    {"id": 4, "name": "D"}, {"id": 5, "name": "E", "parent": 4}, {"id": 6, "name": "F"}]})");
  using Names = std::vector<std::string>;
  EXPECT_EQ(RootNames(), (Names{"A", "B", "C", "D", "F"}));

  eng->Destroy(Find("B"));
  eng->FlushDestroys();
  EXPECT_EQ(RootNames(), (Names{"A", "C", "D", "F"}));
  EXPECT_EQ(Find("C")->transform().GetSiblingIndex(), 1);

  Find("A")->transform().SetAsLastSibling();
  EXPECT_EQ(RootNames(), (Names{"C", "D", "F", "A"}));

  GameObject* e = Find("D/E");
  ASSERT_NE(e, nullptr);
  e->transform().SetParent(nullptr);
  EXPECT_EQ(RootNames(), (Names{"C", "D", "F", "A", "E"}));
  e->transform().SetParent(&Find("C")->transform());
  EXPECT_EQ(RootNames(), (Names{"C", "D", "F", "A"}));

  // Removing from the back, then adding again, leaves no stale slot behind.
  eng->Destroy(Find("A"));
  eng->Destroy(Find("F"));
  eng->FlushDestroys();
  GameObject* g = GameObject::Create("G");
  EXPECT_EQ(RootNames(), (Names{"C", "D", "G"}));
  EXPECT_EQ(g->transform().GetSiblingIndex(), 2);

  eng->scenes().DontDestroyOnLoad(Find("D"));
  EXPECT_EQ(RootNames(), (Names{"C", "G"}));
  EXPECT_EQ(eng->scenes().survivorScene()->roots().size(), 1u);
}

}  // namespace
