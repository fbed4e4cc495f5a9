/*
 * Plays the first-run tutorial through its handler and checks which HUD objects appear, what is
 * logged and what is stored. LoadTutorial loads the level and wires a handler to a trigger object
 * and two HUD objects; the tests then call the handler's methods in place of button presses. While
 * the tutorial is not yet done, OnDummyControls shows the Dummy control set, and after a restart
 * it takes a short path that keeps the Real set. Delayed hints are checked by running time to
 * either side of the due moment.
 */
#include <gtest/gtest.h>

#include "driving/dummy_controls.h"
#include "driving/fuel_manager.h"
#include "driving/tutorial_handler.h"
#include "driving/tutorial_manager.h"
#include "driving/ui_manager.h"
#include "platform/core/transform.h"
#include "platform/persist/prefs_store.h"
#include "platform/ui/text.h"
#include "platform/vehicle/vehicle_controller.h"
#include "support/level_fixture.h"

using namespace engine;
using testing_support::LevelTest;

namespace {

class Tutorial : public LevelTest {
 protected:
  // Belongs to the "Steps" object in the scene. LoadTutorial points it at a newly added component,
  // so call that again after a scene change before using it.
  TutorialHandler* handler = nullptr;
  void LoadTutorial() {
    LoadLevel();
    GameObject* go = GameObject::Create("Steps");
    handler = go->AddComponent<TutorialHandler>();
    GameObject* triggers = GameObject::Create("Triggers");
    // Starts inactive, so a test can tell whether the handler switched the triggers on.
    triggers->SetActive(false);
    handler->TutorialTriggers = triggers;
    handler->fuelslider = Find("HUD/FuelGauge");
    handler->st_ubertutorial = Find("HUD/FirstHint");
  }
};

TEST_F(Tutorial, FirstTime_ShowsTutorialSetEachCallUntilMarkedDone) {
  LoadTutorial();
  handler->OnDummyControls();
  EXPECT_TRUE(Active("HUD/Controls/Dummy"));
  EXPECT_FALSE(Active("HUD/Controls/Real"));
  EXPECT_TRUE(Active("Triggers"));
  EXPECT_EQ(Get<Text>("HUD/Hinttext")->text, "Follow pop up instructions on Buttons");
  EXPECT_FALSE(Active("HUD/Hintpanel")) << "the text only, the hint panel stays closed";
  // Nothing has marked the tutorial as done yet, so this call takes the same path and logs Before0
  // a second time.
  handler->OnDummyControls();
  EXPECT_EQ(log->Count("Before0"), 2);
  handler->TutorialPref();
  EXPECT_TRUE(log->Contains("After1"));
  // Swaps the two sets by hand, so the checks below show that DummyControlsOn leaves Dummy hidden
  // and OffControlsrcc leaves Real visible.
  Find("HUD/Controls/Dummy")->SetActive(false);
  Find("HUD/Controls/Real")->SetActive(true);
  log->Clear();
  dummy()->DummyControlsOn();
  EXPECT_FALSE(Active("HUD/Controls/Dummy"));
  EXPECT_TRUE(log->texts().empty()) << "a finished tutorial logs nothing";
  handler->OffControlsrcc();
  EXPECT_TRUE(Active("HUD/Controls/Real")) << "controls stay once the tutorial is done";
}

TEST_F(Tutorial, Steps_RevealOneButtonEach) {
  LoadTutorial();
  handler->OnDummyControls();
  // The steps share one level, so the check before each step also shows that no earlier step
  // revealed this button.
  auto reveals = [&](const char* button, auto step) {
    std::string path = std::string("HUD/Controls/Dummy/") + button;
    EXPECT_FALSE(Active(path));
    step();
    EXPECT_TRUE(Active(path)) << button;
  };
  reveals("Reverse", [&] { handler->Reverse(); });
  reveals("HandBrake", [&] { handler->Brake(); });
  reveals("LeftIndicator", [&] { handler->left(); });
  reveals("RightIndicator", [&] { handler->Right(); });
  reveals("Horn", [&] { handler->horn(); });
}

TEST_F(Tutorial, TutorialPref_IncrementsTheStoredFlag) {
  eng->prefs().SetInt("Tutorial", 1);
  LoadTutorial();
  handler->TutorialPref();
  EXPECT_EQ(eng->prefs().GetInt("Tutorial"), 2);
  // The field keeps the number from before the increment: 1 here, 2 in the store.
  EXPECT_EQ(dummy()->tutorial, 1);
}

TEST_F(Tutorial, End_RealControlsFuelCoinsOnDrivingOffPhoneHintLater) {
  LoadTutorial();
  handler->OnDummyControls();
  dummy()->AfterTutorialtriggerOncontrols();
  EXPECT_FALSE(Active("HUD/Controls/Dummy"));
  EXPECT_TRUE(Active("HUD/Controls/Real"));
  EXPECT_TRUE(Active("HUD/FuelGauge"));
  EXPECT_TRUE(Active("HUD/Coins"));
  EXPECT_TRUE(fuel()->IsfuelConsume);
  EXPECT_FALSE(Get<VehicleController>("Rikshaw")->canControl);
  RunSeconds(5.1);
  EXPECT_TRUE(Active("HUD/FirstHint"));
}

TEST_F(Tutorial, AfterRestart_ShortPathKeepsControlsAndStartsFuel) {
  LoadTutorial();
  // Restart stores 1 under "Tutorial", which selects the short path later on. The two steps let
  // the scene change happen before the level is loaded again.
  ui()->Restart();
  Step(2);
  LoadTutorial();
  handler->OnDummyControls();
  EXPECT_FALSE(log->Contains("Before0"));
  EXPECT_TRUE(Active("HUD/Controls/Real"));
  EXPECT_FALSE(Active("HUD/Controls/Dummy"));
  EXPECT_TRUE(Active("HUD/FuelGauge"));
  EXPECT_TRUE(Active("HUD/Coins")) << "the coin counter shows in every level after the first tutorial";
  EXPECT_FALSE(Active("Triggers"));
  EXPECT_TRUE(fuel()->IsfuelConsume);
  // 1.9 s, then 1.9 + 0.2 = 2.1 s, lie on either side of the two-second delay.
  RunSeconds(1.9);
  EXPECT_FALSE(Active("HUD/FirstHint"));
  RunSeconds(0.2);
  EXPECT_TRUE(Active("HUD/FirstHint")) << "the ride-app hint after 2 s";
}

TEST_F(Tutorial, OnnControlsrcc_BringsRealControlsAndHintAfterFive) {
  LoadTutorial();
  handler->OnDummyControls();
  handler->OnnControlsrcc();
  EXPECT_TRUE(Active("HUD/Controls/Real"));
  EXPECT_FALSE(Active("HUD/Controls/Dummy"));
  EXPECT_TRUE(Active("HUD/FuelGauge"));
  RunSeconds(4.9);
  EXPECT_FALSE(Active("HUD/FirstHint"));
  RunSeconds(0.2);
  EXPECT_TRUE(Active("HUD/FirstHint"));
}

TEST_F(Tutorial, HiddenSetWithRealControls_NeedleDoesNotMove) {
  LoadTutorial();
  Transform& needle = Find("HUD/Controls/Dummy/DummyNeedle")->transform();
  // An angle the test picks itself, so a needle that was driven while its set is hidden would show
  // up as a change from 45.
  needle.setLocalEulerAngles({0, 0, 45});
  Step(3);
  EXPECT_FLOAT_EQ(dummy()->KMHNeedleRotation, -90);
  EXPECT_NEAR(needle.localEulerAngles().z, 45, 1e-3);
  handler->OnDummyControls();
  Step(1);
  EXPECT_FLOAT_EQ(dummy()->KMHNeedleRotation, 0) << "shown set follows the vehicle (standing)";
}

}  // namespace
