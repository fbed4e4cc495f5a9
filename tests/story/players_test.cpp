/*
 * Checks what the story scene shows and who has control, first for saved choices and then for
 * switches made while it runs. The dressing tests write preferences and then load the scene, in
 * that order, because the choices are applied at scene start. The selecting tests add a walking
 * entry and a driving entry to the same scene and switch between them. They check that characters,
 * cameras, controls, screen markers and cutscene references change together.
 */
#include <gtest/gtest.h>

#include "platform/assets/asset.h"
#include "platform/markers/screen_markers.h"
#include "platform/persist/prefs_store.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"
#include "platform/vehicle/vehicle_controller.h"
#include "story/character_controller.h"
#include "story/controller_input_manager.h"
#include "story/player_manager.h"
#include "story/player_select.h"
#include "story/timeline_controller.h"
#include "story/timeline_events.h"
#include "story/timeline_handler.h"
#include "support/story_fixture.h"

using namespace engine;
using testing_support::StoryTest;

namespace {

struct DressCase {
  const char* name;
  // Saved as they are, including values outside the lists, which is what several cases are about.
  int driver, skin, paint;
  const char* shown;
  const char* hidden;
  int texture;  // index into the shown driver's skins, or -1: the material keeps its texture
  int material;  // paint the body wears, or -1: the editor's
};

class Dressing : public StoryTest, public ::testing::WithParamInterface<DressCase> {};

TEST_P(Dressing, SceneStart_ShowsTheChosenDriverSkinAndPaint) {
  const DressCase& c = GetParam();
  eng->prefs().SetInt("Driver", c.driver);
  // Only driver 1 is male. Any other value reads the female skin, so the case with driver 4 stores
  // its skin under FemaleIs.
  eng->prefs().SetInt(c.driver == 1 ? "MaleIs" : "FemaleIs", c.skin);
  eng->prefs().SetInt("currentskin", c.paint);
  LoadStory();
  PlayerManager& pm = *PlayerManager::instance;
  EXPECT_TRUE(Active(std::string("Rikshaw/") + c.shown));
  EXPECT_FALSE(Active(std::string("Rikshaw/") + c.hidden));
  const auto& material = c.driver == 1 ? pm.BoyMaterial : pm.GirlMaterial;
  const auto& skins = c.driver == 1 ? pm.BoyTexture : pm.girlTexture;
  // The material starts without a texture in this scene, so a null one afterwards means that it
  // was left alone.
  if (c.texture >= 0) EXPECT_EQ(material->mainTexture, skins[static_cast<size_t>(c.texture)]);
  else EXPECT_EQ(material->mainTexture, nullptr);
  auto* body = Get<MeshRenderer>("Rikshaw/Body");
  if (c.material >= 0) EXPECT_EQ(body->material, pm.Rikshaws[0].change_mat[static_cast<size_t>(c.material)]);
  else EXPECT_EQ(body->material, nullptr) << "paints above 3 leave the editor's paint";
}

// The first case stores driver 1, skin 2 and paint 0, and expects the male driver shown,
// BoyTexture[2] on his material and change_mat[0] on the body. A -1 in the last two columns means
// that the value stored is off the list and nothing is replaced.
INSTANTIATE_TEST_SUITE_P(
    Table, Dressing,
    ::testing::Values(DressCase{"MaleWithSkinTwo", 1, 2, 0, "DriverMale", "DriverFemale", 2, 0},
                      DressCase{"FemalePaintThree", 0, 1, 3, "DriverFemale", "DriverMale", 1, 3},
                      DressCase{"OtherDriverValuesAreFemale", 4, 0, 1, "DriverFemale", "DriverMale", 0, 1},
                      DressCase{"PaintFiveKeepsTheEditorPaint", 0, 0, 5, "DriverFemale", "DriverMale", 0, -1},
                      DressCase{"SkinOffTheListKeepsTheTexture", 1, 7, 0, "DriverMale", "DriverFemale", -1, 0}),
    [](const auto& info) { return info.param.name; });

// A plain test on the parameterised fixture: it runs once and must not call GetParam().
TEST_F(Dressing, SkinOffTheList_NamesTheIndexAndTheLength) {
  eng->prefs().SetInt("Driver", 1);
  eng->prefs().SetInt("MaleIs", 7);
  LoadStory();
  // With 3 skins the valid indexes are 0 to 2. The message has to give both numbers, so that a bad
  // saved value can be traced from the log.
  EXPECT_TRUE(log->Contains("PlayerManager: male skin 7 is outside the 3 there are"));
}

// Walking and driving: entry 0 the on-foot character, entry 1 the rickshaw.
const char* kSelect = R"(, { "id": 110, "name": "Select", "components": [ { "type": "PlayerSelect", "fields": {
      "PlayerManager": {"ref": 2}, "CharacterCamera": {"ref": 111}, "CarCamera": {"ref": 113},
      "player": [ { "player": {"ref": 115}, "controls": {"ref": 117} },
                  { "player": {"ref": 116}, "controls": {"ref": 118}, "Start": {"ref": 119}, "pickEvents": {"ref": 30} } ] } } ] },
    { "id": 111, "name": "FootCam", "active": false },
    { "id": 112, "name": "Lens", "parent": 111, "components": [ { "type": "Camera" } ] },
    { "id": 113, "name": "CarCam", "active": false, "components": [ { "type": "ChaseCamera" } ] },
    { "id": 114, "name": "Lens", "parent": 113, "components": [ { "type": "Camera" } ] },
    { "id": 115, "name": "Walker", "active": false, "components": [ { "type": "Animator" }, { "type": "LookAtIKHandler" } ] },
    { "id": 116, "name": "Car", "active": false, "components": [ { "type": "Rigidbody" }, { "type": "VehicleController",
        "fields": { "canControl": false } } ] },
    { "id": 117, "name": "FootControls", "active": false },
    { "id": 118, "name": "CarControls", "active": false },
    { "id": 119, "name": "PickController", "components": [ { "type": "TimelineController" } ] })";

class Selecting : public StoryTest {
 protected:
  void SetUp() override {
    StoryTest::SetUp();
    // The added objects are spliced into the story scene's list, which is why their text begins
    // with a comma. They refer to ids 2 and 30, which belong to the story scene, and their own
    // start at 110 to stay clear of it.
    LoadStory(kSelect);
  }
  PlayerSelect* Sel() { return Get<PlayerSelect>("Select"); }
};

TEST_F(Selecting, OnFoot_TheRigTakesTheCharacterAndTheFootCamera) {
  // Selects entry 0, as the index checked next shows.
  Sel()->onCharacter();
  EXPECT_EQ(Sel()->CurrentPlayerIndex, 0);
  EXPECT_TRUE(Active("Walker"));
  EXPECT_TRUE(Active("FootControls"));
  EXPECT_TRUE(Active("FootCam"));
  EXPECT_FALSE(Active("CarCam"));
  auto* walker = Get<Animator>("Walker");
  EXPECT_EQ(Get<CharacterController>("Player")->m_Character.Get(), walker);
  EXPECT_EQ(Get<TimelineHandler>("Player")->m_Character.Get(), walker);
  EXPECT_TRUE(Get<ControllerInputManager>("Player")->CanControl);
  EXPECT_EQ(ScreenMarkers::Get().player.Get(), &Find("Walker")->transform());
  // Both cameras are called Lens, so the path through the parent is what tells them apart.
  EXPECT_EQ(ScreenMarkers::Get().playerCamera.Get(), Get<Camera>("FootCam/Lens"));
  // The walking entry names no cutscene objects, so there is nothing to pick.
  EXPECT_FALSE(Sel()->PickTimeline);
}

TEST_F(Selecting, Driving_TheCarCameraFollowsTheVehicleAndItsCutscenesAreChosen) {
  Sel()->selectPlayer(1);
  EXPECT_TRUE(Active("Car"));
  // The vehicle is loaded with canControl off, so true here is the work of the selection.
  EXPECT_TRUE(Get<VehicleController>("Car")->canControl);
  EXPECT_TRUE(Active("CarCam"));
  EXPECT_FALSE(Active("FootCam"));
  EXPECT_FALSE(Active("FootControls"));
  EXPECT_EQ(Get<ChaseCamera>("CarCam")->target.Get(), &Find("Car")->transform());
  EXPECT_EQ(ScreenMarkers::Get().playerCamera.Get(), Get<Camera>("CarCam/Lens"));
  // Input for the character on foot has to stop, or both would answer to the same controls.
  EXPECT_FALSE(Get<ControllerInputManager>("Player")->CanControl);
  // These two come from the driving entry's Start and pickEvents references.
  EXPECT_EQ(Sel()->PickTimeline.Get(), Get<TimelineController>("PickController"));
  EXPECT_EQ(Sel()->PickEvent.Get(), Get<TimelineEvents>("Pickup"));
}

TEST_F(Selecting, IndexEqualToTheCount_IsRefusedAndNothingChanges) {
  // Moves off entry 0 first, so that a refused call can be told from one that falls back to the
  // first entry.
  Sel()->selectPlayer(1);
  // Two entries make 0 and 1 the valid indexes; 2 is the first one past the end.
  Sel()->selectPlayer(2);
  EXPECT_TRUE(log->Contains("Index does not exist"));
  EXPECT_TRUE(log->Contains("PlayerSelect: player 2 is outside the 2 there are"));
  EXPECT_EQ(Sel()->CurrentPlayerIndex, 1);
  EXPECT_TRUE(Active("Car"));
}

}  // namespace
