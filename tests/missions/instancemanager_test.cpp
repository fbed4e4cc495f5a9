/*
 * Checks that each Instancemanager method tried here reaches the object it has to switch:
 * passengers, rickshaw, cameras, controls, wheels and the hint line. Scene builds one small world
 * holding these targets, and SetUp loads it and runs a frame before a test calls anything. The
 * passenger switches are called by name through the type registry and the others directly. Results
 * are read from the targets themselves, so a call that goes to the wrong object fails.
 */
#include <gtest/gtest.h>

#include "driving/crash_detection.h"
#include "driving/rotatetyre.h"
#include "driving/ui_manager.h"
#include "missions/instancemanager.h"
#include "platform/core/type_info.h"
#include "story/player_manager.h"
#include "platform/ui/text.h"
#include "platform/vehicle/vehicle_controller.h"
#include "support/engine_fixture.h"

using namespace engine;
using testing_support::EngineTest;

namespace {

// The level hooks' targets: the hub with the rickshaw and its cameras, the
// camera brain, the HUD's hint line and controls, the crash counter, the
// spinning wheels and the rickshaw's twelve passengers.
std::string Scene() {
  // Passenger k has id 100 + k and name "P" + k, and stands at place k in the reference list, so
  // an index means the same passenger in all three. They start inactive, so one found active was
  // switched on by a test. Each passenger object begins with a comma because the text is appended
  // after object 15.
  std::string passengers, refs;
  for (int k = 0; k < 12; ++k) {
    passengers += R"(, { "id": )" + std::to_string(100 + k) + R"(, "name": "P)" + std::to_string(k) + R"(", "active": false })";
    refs += (k ? ", " : "") + std::string(R"({"ref": )") + std::to_string(100 + k) + "}";
  }
  // The fixed objects use ids 1 to 15, clear of the passengers' 100 to 111. The passenger list
  // belongs to the single entry in Rikshaws, which is why a test below reads Rikshaws[0].
  return R"({ "scene": "Hooks", "objects": [
    { "id": 1, "name": "GameManager", "components": [ { "type": "GameManager", "fields": {
        "Rikshaw": {"ref": 2}, "rcccamera": {"ref": 3} } } ] },
    { "id": 2, "name": "Rikshaw", "components": [ { "type": "Rigidbody", "fields": { "useGravity": false } },
        { "type": "VehicleController" }, { "type": "Align" }, { "type": "CrashDetection" } ] },
    { "id": 3, "name": "ChaseCam", "components": [ { "type": "Camera" } ] },
    { "id": 4, "name": "Brain", "components": [ { "type": "Camera" }, { "type": "VirtualCameraBrain" } ] },
    { "id": 5, "name": "CameraManager", "components": [ { "type": "CameraManager", "fields": { "CameraBrain": {"ref": 4},
        "InitFromGameManager": false } } ] },
    { "id": 6, "name": "HUD", "components": [ { "type": "Canvas" },
        { "type": "UIManager", "fields": { "ControlsGroup": {"ref": 7}, "ActionButton": {"ref": 8},
          "hinttext": {"ref": 9}, "Hintpanel": {"ref": 10}, "HintButton": {"ref": 11} } },
        { "type": "TutorialManager", "fields": { "AllControls": {"ref": 7} } } ] },
    { "id": 7, "name": "Controls", "parent": 6, "components": [ { "type": "CanvasGroup" } ] },
    { "id": 8, "name": "Action", "parent": 6, "components": [ { "type": "Button" } ] },
    { "id": 9, "name": "Hint", "parent": 6, "components": [ { "type": "Text" } ] },
    { "id": 10, "name": "HintPanel", "parent": 6, "active": false },
    { "id": 11, "name": "HintButton", "parent": 6, "components": [ { "type": "Button" } ] },
    { "id": 12, "name": "Wheels", "components": [ { "type": "Rotatetyre" } ] },
    { "id": 13, "name": "Hooks", "components": [ { "type": "Instancemanager" } ] },
    { "id": 14, "name": "Spot", "position": [7, 0, -3], "rotation": [0, 45, 0] },
    { "id": 15, "name": "PlayerManager", "components": [ { "type": "PlayerManager", "fields": {
        "Rikshaws": [ { "passengers": [ )" + refs + R"( ] } ] } } ] })" + passengers + "]}";
}

class LevelHooks : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    LoadJson(Scene());
    Step();
  }
  Instancemanager* H() { return Get<Instancemanager>("Hooks"); }
};

// A method name as the registry spells it and the passenger index it must switch. Spelling and
// case vary between the rows and have to match as they stand; the name also becomes the test's
// name, so no two rows may share one.
struct SwitchCase {
  const char* op;
  int k;
};

class PassengerSwitches : public LevelHooks, public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(PassengerSwitches, EachSwitchesItsOwnPassengerAndNoOther) {
  // Through the registry, the way a hook list calls it.
  const TypeInfo* t = TypeOf<Instancemanager>();
  // The argument takes part in the lookup along with the name. The span only points at `on`, so
  // the value must stay alive until invoke has returned.
  Value on = true;
  const OpInfo* op = t->FindOp(GetParam().op, std::span<const Value>(&on, 1));
  ASSERT_NE(op, nullptr) << GetParam().op;
  op->invoke(H(), std::span<const Value>(&on, 1));
  // All twelve are read, so a method tied to a neighbour's index fails twice: for the passenger it
  // switched and for the one it missed.
  for (int k = 0; k < 12; ++k)
    EXPECT_EQ(Find("P" + std::to_string(k))->activeSelf(), k == GetParam().k) << "passenger " << k;
  Value off = false;
  op->invoke(H(), std::span<const Value>(&off, 1));
  EXPECT_FALSE(Find("P" + std::to_string(GetParam().k))->activeSelf());
}

// The indexes follow the levels in order: two passengers each for levels 1 to 3 take 0 to 5, three
// each for levels 4 and 5 take 6 to 11.
INSTANTIATE_TEST_SUITE_P(
    Table, PassengerSwitches,
    ::testing::Values(SwitchCase{"PassngerLvl1_1", 0}, SwitchCase{"PassengerLvl1_2", 1}, SwitchCase{"passengerLvl2_1", 2},
                      SwitchCase{"passengerLvl2_2", 3}, SwitchCase{"passengerLvl3_1", 4}, SwitchCase{"passengerLvl3_2", 5},
                      SwitchCase{"passengerLvl4_1", 6}, SwitchCase{"passengerLvl4_2", 7}, SwitchCase{"passengerLvl4_3", 8},
                      SwitchCase{"passengerLvl5_1", 9}, SwitchCase{"passengerLvl5_2", 10},
                      SwitchCase{"passengerLvl5_3", 11}),
    [](const auto& info) { return std::string(info.param.op); });

TEST_F(LevelHooks, PassengerOffTheTable_NamesTheIndexAndTheLength) {
  // A reference, so the resize below shortens the manager's own list. Indexes 0 to 7 remain, and
  // passengerLvl4_3 uses 8, the first one past the end, which is logged and not followed.
  auto& list = PlayerManager::instance->Rikshaws[0].passengers;
  list.resize(8);
  H()->passengerLvl4_3(true);
  EXPECT_TRUE(log->Contains("Instancemanager: passenger 8 is outside the 8 passengers"));
}

TEST_F(LevelHooks, Rickshaw_PauseKeepsItThereOffRemovesIt) {
  // Pausing takes away control but leaves the object active. It is checked first because
  // TukTukOnof(false) switches the whole rickshaw off.
  H()->TukTukOnPause(false);
  EXPECT_FALSE(Get<VehicleController>("Rikshaw")->canControl);
  EXPECT_TRUE(Find("Rikshaw")->activeSelf());
  H()->TukTukOnof(false);
  EXPECT_FALSE(Find("Rikshaw")->activeSelf());
}

TEST_F(LevelHooks, Switches_ReachTheirInstances) {
  H()->PlayerPosition(&Find("Spot")->transform());
  // The scene gives the rickshaw no position, so the 7 can only come from Spot.
  EXPECT_NEAR(Find("Rikshaw")->transform().position().x, 7, 1e-5);
  H()->Rcccamerastatus(false);
  EXPECT_FALSE(Find("ChaseCam")->activeSelf());
  // A different camera from the one above: this reaches the brain that CameraManager refers to,
  // while Rcccamerastatus switched the chase camera set on GameManager.
  H()->Maincamerastatus(false);
  EXPECT_FALSE(Find("Brain")->activeSelf());
  H()->ShowControls(false);
  // UIManager and TutorialManager both refer to this object, so the check holds whichever of them
  // carries out the call.
  EXPECT_FALSE(Find("HUD/Controls")->activeSelf());
  H()->CrashDetectionTrue(true);
  EXPECT_TRUE(Get<CrashDetection>("Rikshaw")->detectCollisionCheck);
  H()->TyreRotate(true);
  EXPECT_TRUE(Get<Rotatetyre>("Wheels")->yesRotate);
  H()->Hinttext("Turn left at the temple");
  EXPECT_EQ(Get<Text>("HUD/Hint")->text, "Turn left at the temple");
  EXPECT_TRUE(Find("HUD/HintPanel")->activeSelf()) << "the same as the HUD's own hint";
}

}  // namespace
