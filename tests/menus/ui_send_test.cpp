/*
 * Checks where an object carrying UiSend ends up once its scene has run: moved under the HUD's
 * ControlsGroup in a gameplay scene, left in place in a menu or when no HUD is found. Each scene
 * is inline JSON; LoadJson creates the objects and Step runs the frames in which the move can
 * happen. SetUp makes sure a type named "UIManager" is registered first, because the scene text
 * looks it up by that string.
 */
#include <gtest/gtest.h>

#include "menus/ui_send.h"
#include "platform/core/type_builder.h"
#include "platform/ui/canvas_group.h"
#include "support/engine_fixture.h"

using namespace engine;
using testing_support::EngineTest;

namespace {

// The HUD as UiSend sees it: a class registered as "UIManager" with a
// ControlsGroup. Registered only while the game has no HUD class of its own,
// so once the real one exists these tests run against it.
class HudStandIn : public Behaviour {
 public:
  static constexpr const char* kTypeName = "UIManager";
  using BaseType = Behaviour;
  const TypeInfo* type() const override { return TypeOf<HudStandIn>(); }
  // The field name has to match the key in kGameplay, where {"ref": 3} ties it to the CanvasGroup
  // on the Controls object.
  static void Describe(TypeBuilder<HudStandIn>& b) { b.Field("ControlsGroup", &HudStandIn::ControlsGroup); }

  Ref<CanvasGroup> ControlsGroup;
};

class UiSendTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    if (!Registry::Find("UIManager")) Registry::Add(TypeOf<HudStandIn>());
  }
};

// Controls sits at x 10 and ShopButton at (4, 5), so a move that kept the local position instead
// of the world one would leave the button at x 14. Steering and Horn already fill child indexes 0
// and 1, so being last means index 2.
constexpr const char* kGameplay = R"({"scene": "Gameplay", "objects": [
  {"id": 1, "name": "GameManager", "components": [{"type": "GameManager"}]},
  {"id": 2, "name": "HUD", "components": [{"type": "UIManager", "fields": {"ControlsGroup": {"ref": 3}}}]},
  {"id": 3, "name": "Controls", "parent": 2, "position": [10, 0, 0], "components": [{"type": "CanvasGroup"}]},
  {"id": 4, "name": "Steering", "parent": 3},
  {"id": 5, "name": "Horn", "parent": 3},
  {"id": 6, "name": "ShopButton", "position": [4, 5, 0], "components": [{"type": "UiSend"}]}]})";

TEST_F(UiSendTest, InAGameplayScene_MovesUnderTheControlsOnTopAndRemovesItself) {
  LoadJson(kGameplay);
  Step();
  GameObject* moved = Find("HUD/Controls/ShopButton");
  ASSERT_NE(moved, nullptr) << "the object should now sit under the HUD's controls group";
  Transform& t = moved->transform();
  EXPECT_EQ(t.GetSiblingIndex(), t.parent()->childCount() - 1) << "drawn on top of the other controls";
  EXPECT_NEAR(t.position().x, 4, 1e-4) << "world placement kept";
  EXPECT_NEAR(t.position().y, 5, 1e-4);
  EXPECT_EQ(moved->GetComponent<UiSend>(), nullptr) << "the behaviour removes itself, the object stays";
}

TEST_F(UiSendTest, OutsideAGameplayScene_DoesNothing) {
  LoadJson(R"({"scene": "Menu", "objects": [
    {"id": 1, "name": "ShopButton", "position": [4, 5, 0], "components": [{"type": "UiSend"}]}]})");
  Step(2);
  GameObject* go = Find("ShopButton");
  ASSERT_NE(go, nullptr);
  EXPECT_EQ(go->transform().parent(), nullptr);
  // The component still being there tells doing nothing apart from a move that ended with the
  // behaviour removing itself.
  EXPECT_NE(go->GetComponent<UiSend>(), nullptr);
}

TEST_F(UiSendTest, GameplaySceneWithoutAHud_LeavesTheObjectAndWarns) {
  LoadJson(R"({"scene": "Gameplay", "objects": [
    {"id": 1, "name": "GameManager", "components": [{"type": "GameManager"}]},
    {"id": 2, "name": "ShopButton", "components": [{"type": "UiSend"}]}]})");
  // Drops whatever loading logged, so a warning found below was written during the step.
  log->Clear();
  Step();
  EXPECT_EQ(Find("ShopButton")->transform().parent(), nullptr);
  bool warned = false;
  for (const LogEntry& e : log->entries())
    warned = warned || (e.level == LogLevel::Warning && e.text.find("UiSend on ShopButton") != std::string::npos);
  EXPECT_TRUE(warned);
}

}  // namespace
