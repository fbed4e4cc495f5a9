/*
 * Checks how the player's stored choices change what a scene looks like. The parameterized test
 * stores a driver and a paint number, loads a parked rickshaw and expects the body's material, the
 * visible driver and the driver bound in the cutscene to agree with them. The choices must be
 * stored before the scene is loaded, as they are applied when it starts. A separate test turns an
 * animated character into a static mesh and compares the result with the pose it had just before.
 */
#include <gtest/gtest.h>

#include "menus/set_driver.h"
#include "menus/set_materials.h"
#include "menus/skin_mesh_to_mesh.h"
#include "platform/animation/animator.h"
#include "platform/assets/model.h"
#include "platform/persist/prefs_store.h"
#include "platform/render/mesh_renderer.h"
#include "platform/timeline/playable_director.h"
#include "support/engine_fixture.h"

using namespace engine;
using testing_support::EngineTest;

namespace {

// A parked rickshaw with its two drivers and a cutscene that shows the driver.
const char* kRickshaw = R"({"scene": "Look", "objects": [
  { "id": 1, "name": "Parked", "components": [ { "type": "Set_Materials", "fields": {
      "Rikshaw": {"ref": 2}, "Driver": [ {"ref": 3}, {"ref": 4} ], "timelineDir": {"ref": 5},
      "change_mat": [ {"new": "Material"}, {"new": "Material"}, {"new": "Material"}, {"new": "Material"} ] } } ] },
  { "id": 2, "name": "Body", "parent": 1, "components": [ { "type": "MeshRenderer" } ] },
  { "id": 3, "name": "Her", "parent": 1, "active": false },
  { "id": 4, "name": "Him", "parent": 1, "active": false },
  { "id": 5, "name": "Scene", "components": [ { "type": "PlayableDirector", "fields": { "playableAsset": {
      "new": "TimelineAsset", "fields": { "duration": 1, "tracks": [
        { "name": "driver", "type": "Activation", "clips": [ { "start": 0, "end": 1 } ] },
        { "name": "driver", "type": "Animation", "clips": [ { "start": 0, "end": 1, "state": "Drive" } ] },
        { "name": "Driver", "type": "Activation" } ] } } } },
    { "type": "SetDriver", "fields": { "timelineDir": {"ref": 5}, "Driver": [ {"ref": 3}, {"ref": 4} ] } } ] }]})";

// The driver and paint are the numbers put in the store; shown and hidden name the two children of
// Parked that must end up active and inactive.
struct LookCase {
  const char* name;
  int driver, paint;
  const char* shown;
  const char* hidden;
  int material;  // the body's paint, -1: unchanged
};

class Appearance : public EngineTest, public ::testing::WithParamInterface<LookCase> {};

TEST_P(Appearance, SceneStart_PaintsShowsAndBindsTheChosenDriver) {
  const LookCase& c = GetParam();
  eng->prefs().SetInt("Driver", c.driver);
  eng->prefs().SetInt("currentskin", c.paint);
  LoadJson(kRickshaw);
  Step();
  auto* sm = Get<Set_Materials>("Parked");
  // Logged with the stored number even when no material belongs to it, as in the row with paint 7.
  EXPECT_TRUE(log->Contains("ChangeMaterial" + std::to_string(c.paint)));
  // The scene lists four materials, so 0 to 3 pick one. Paint 7 has none, and the body keeps the
  // null material it was loaded with.
  if (c.material >= 0) EXPECT_EQ(Get<MeshRenderer>("Parked/Body")->material, sm->change_mat[size_t(c.material)]);
  else EXPECT_EQ(Get<MeshRenderer>("Parked/Body")->material, nullptr);
  EXPECT_TRUE(Find(std::string("Parked/") + c.shown)->activeSelf());
  EXPECT_FALSE(Find(std::string("Parked/") + c.hidden)->activeSelf());
  auto* d = Get<PlayableDirector>("Scene");
  EXPECT_EQ(d->GetGenericBinding("driver"), Find(std::string("Parked/") + c.shown)) << "shown and bound agree";
  // The third track differs from the first two only in its capital D, so it shows that a track is
  // bound only when the case matches too.
  EXPECT_EQ(d->GetGenericBinding("Driver"), nullptr) << "names match exactly";
}

// The last row stores 3, which is past the end of the two-entry Driver list, and expects the
// female driver both on the rickshaw and in the cutscene, just as for 0.
INSTANTIATE_TEST_SUITE_P(Table, Appearance,
                         ::testing::Values(LookCase{"PaintTwoFemale", 0, 2, "Her", "Him", 2},
                                           LookCase{"MaleBound", 1, 0, "Him", "Her", 0},
                                           LookCase{"PaintSevenLeavesThePaint", 0, 7, "Her", "Him", -1},
                                           LookCase{"DriverThreeIsFemaleEverywhere", 3, 1, "Her", "Him", 1}),
                         [](const auto& info) { return info.param.name; });

// A plain TEST_F on this fixture runs once and has no parameter, so GetParam must not be called in
// it.
TEST_F(Appearance, TooFewPaints_NamesTheIndexAndLeavesThePaint) {
  eng->prefs().SetInt("currentskin", 3);
  std::string scene = kRickshaw;
  // Must match the text of the scene character for character. If it did not, find would return
  // npos and replace would throw std::out_of_range. Removing it leaves one material, so paint 3
  // lies outside the list.
  const std::string three = R"(, {"new": "Material"}, {"new": "Material"}, {"new": "Material"})";
  scene.replace(scene.find(three), three.size(), "");
  LoadJson(scene);
  Step();
  EXPECT_TRUE(log->Contains("Set_Materials on Parked: paint 3 is outside the 1 materials"));
  EXPECT_EQ(Get<MeshRenderer>("Parked/Body")->material, nullptr);
  EXPECT_TRUE(log->Contains("ChangeMaterial3"));
}

// A posed character turned into a statue: same pose, no skin, the behaviour gone.
TEST_F(Appearance, SkinMeshToMesh_LeavesAStaticCopyInThePose) {
  LoadJson(R"({"scene": "Statue", "objects": [
    { "id": 1, "name": "Person", "position": [2, 0, 3], "components": [
        { "type": "MeshRenderer", "fields": { "model": {"asset": "models/driver_female.glb"} } },
        { "type": "Animator", "fields": { "controller": {"asset": "characters/person.animator.json"} } },
        { "type": "SkinMeshToMesh", "fields": { "skinmesh": {"ref": 1} } } ] } ]})");
  // Lets the animator pose the character before anything is measured.
  Step(3);
  auto* anim = Get<Animator>("Person");
  Vec3 hand;
  // Taken before Convert, because that call removes the skin and the pose would no longer be there
  // to compare with.
  ASSERT_TRUE(anim->BoneWorld("RightHand", &hand));
  Get<SkinMeshToMesh>("Person")->Convert();
  // The removal is deferred, so it has to be carried out before the lookup below can find the
  // component gone.
  eng->ProcessDeferred();
  EXPECT_EQ(Find("Person")->GetComponent<SkinMeshToMesh>(), nullptr) << "the behaviour removes itself";
  GameObject* copy = Find("SkinMeshToMesh");
  ASSERT_NE(copy, nullptr);
  EXPECT_NEAR(Distance(copy->transform().position(), {2, 0, 3}), 0, 1e-5);
  auto* r = copy->GetComponent<MeshRenderer>();
  ASSERT_TRUE(r && r->model);
  EXPECT_FALSE(r->model->skinned());
  // The loop below searches only meshes[0], so there must be exactly one mesh for it to cover the
  // whole statue.
  ASSERT_EQ(r->model->meshes.size(), 1u);
  // Some vertex of the statue sits where the posed hand is.
  float nearest = 1e9f;
  // Each vertex is brought into world space, where the hand was measured, and the smallest
  // distance is kept. A copy made in another pose could have the right shape and still have no
  // vertex near this hand.
  for (const ModelPrimitive& p : r->model->meshes[0].primitives)
    for (const ModelVertex& v : p.vertices)
      nearest = std::min(nearest, Distance(copy->transform().TransformPoint({v.px, v.py, v.pz}), hand));
  EXPECT_LT(nearest, 0.08f);
  EXPECT_FALSE(r->model->bounds.empty);
}

}  // namespace
