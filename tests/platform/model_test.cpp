/*
 * Loads small model files through the engine's asset loader and checks what comes out at each
 * stage: nodes, bounds and materials first, then load failures, then animated poses. The pose
 * tests write a controller file, spawn one object that uses it, and advance the game in steps of
 * 0.05 s so that each pose can be worked out by hand. A step count is therefore a clip time: ten
 * steps are 0.5 s. Bone places, root motion, fades, skin matrices and pose modifiers are all
 * checked at such times.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "platform/animation/animator.h"
#include "platform/assets/assets.h"
#include "platform/assets/model.h"
#include "platform/core/load_context.h"
#include "platform/core/type_builder.h"
#include "platform/render/mesh_renderer.h"
#include "support/engine_fixture.h"

using namespace engine;
using testing_support::EngineTest;

namespace {

const std::string kFixtures = std::string(RICKSHAW_TESTS_DIR) + "/platform/fixtures/models/";

void ExpectNear(Vec3 got, Vec3 want, const char* what) {
  EXPECT_NEAR(got.x, want.x, 1e-3f) << what;
  EXPECT_NEAR(got.y, want.y, 1e-3f) << what;
  EXPECT_NEAR(got.z, want.z, 1e-3f) << what;
}

class ModelTest : public EngineTest {
 protected:
  // Gives null if the loaded asset is not a Model, so callers assert on the result. A file that
  // can't be read throws LoadError instead.
  std::shared_ptr<Model> Load(const std::string& name) {
    return std::dynamic_pointer_cast<Model>(eng->assets().Load(kFixtures + name, TypeOf<Model>()));
  }
};

TEST_F(ModelTest, Rig_Loads_NodesSkinClipsAndMaterials) {
  auto m = Load("rig.glb");
  ASSERT_TRUE(m);
  // Checked before the cast to size_t below, where a negative index would turn into a huge one.
  ASSERT_GE(m->FindNode("Head"), 0);
  EXPECT_EQ(m->nodes[size_t(m->FindNode("Head"))].parent, m->FindNode("Spine"));
  ASSERT_EQ(m->skins.size(), 1u);
  EXPECT_EQ(m->skins[0].joints.size(), 3u);
  EXPECT_EQ(m->skins[0].root, m->FindNode("Hips")) << "the skin's root is the joint without a joint parent";
  ASSERT_GE(m->FindClip("Bend"), 0);
  EXPECT_FLOAT_EQ(m->clips[size_t(m->FindClip("Bend"))].duration, 1.0f);
  EXPECT_FLOAT_EQ(m->clips[size_t(m->FindClip("Nod"))].duration, 0.5f);
  ASSERT_EQ(m->materials.size(), 1u);
  EXPECT_EQ(m->materials[0].name, "Skin");
  EXPECT_EQ(m->materials[0].baseColorTexture, 0);
  // Skinned vertices are in model space: the column stands 3 m from the origin.
  ExpectNear(m->bounds.min, {-0.25f, 0, -0.25f}, "bounds min");
  ExpectNear(m->bounds.max, {0.25f, 3, 0.25f}, "bounds max");
}

TEST_F(ModelTest, WithoutGraphics_KeepsBoundsButNoVerticesOrImages_UntilAsked) {
  ASSERT_FALSE(eng->assets().loadGraphics()) << "the headless game must not hold vertex data";
  auto m = Load("props.glb");
  ASSERT_TRUE(m);
  EXPECT_FALSE(m->hasGeometry());
  ASSERT_EQ(m->meshes.size(), 3u);
  EXPECT_TRUE(m->meshes[0].primitives[0].vertices.empty());
  EXPECT_FALSE(m->meshes[0].bounds.empty) << "bounds come from the accessors' min and max";
  ExpectNear(m->meshes[0].bounds.size(), {1.6f, 1.0f, 3.0f}, "body size");

  ASSERT_TRUE(m->EnsureGeometry());
  // A box with its own corners on each face: 6 faces of 4 vertices, and 6 faces of 2 triangles
  // with 3 indices each.
  EXPECT_EQ(m->meshes[0].primitives[0].vertices.size(), 24u);
  EXPECT_EQ(m->meshes[0].primitives[0].indices.size(), 36u);

  auto rig = Load("rig.glb");
  auto tex = rig->DecodeTexture(0);
  ASSERT_TRUE(tex) << "a model read without graphics decodes its images from the file when asked";
  EXPECT_EQ(tex->width, 4);
  // 4 by 4 pixels of four bytes each.
  EXPECT_EQ(tex->rgba.size(), 4u * 4 * 4);
}

TEST_F(ModelTest, Props_NodeBoundsAndEmissiveMaterial) {
  auto m = Load("props.glb");
  int wheel = m->FindNode("WheelFront");
  ASSERT_GE(wheel, 0);
  Bounds b = m->NodeBounds(wheel);
  ExpectNear(b.size(), {0.3f, 0.7f, 0.7f}, "a node's bounds are its own, at its origin");
  ExpectNear(b.center(), {0, 0, 0}, "wheel centre");
  // The node's place is kept out of its bounds and found here instead: a wheel 0.7 m high with its
  // centre at 0.35 m just touches the ground.
  ExpectNear(m->NodeMatrix(wheel).translation(), {0, 0.35f, 1.1f}, "wheel rest place");
  int glow = m->FindMaterial("Glow");
  ASSERT_GE(glow, 0);
  // The sRGB curve gives 1.055 * 0.8^(1/2.4) - 0.055, about 0.906.
  EXPECT_NEAR(m->materials[size_t(glow)].emissive.g, 0.906f, 1e-3f) << "the file's linear 0.8, as a display value";
}

// One unreadable model: the bytes to write under the name, and a fragment the error text must
// contain.
struct BadFile {
  const char* name;
  std::string bytes;
  const char* says;
};

class BadModelTest : public ModelTest, public ::testing::WithParamInterface<BadFile> {};

TEST_P(BadModelTest, Load_Throws_NamingThePath) {
  std::string path = std::string(GetParam().name) + ".glb";
  std::string full = path;
  // Only the case named "missing" with no bytes skips the write, so its path points at nothing.
  // Any other case with empty bytes would still get an empty file.
  if (!GetParam().bytes.empty() || std::string(GetParam().name) != "missing") full = WriteFile(path, GetParam().bytes);
  else full = dir + "/" + path;
  try {
    eng->assets().Load(full, TypeOf<Model>());
    FAIL() << "loaded a bad model";
  } catch (const LoadError& e) {
    std::string what = e.what();
    // Looks for the file name alone, which the full path contains, so the directory doesn't
    // matter.
    EXPECT_NE(what.find(path), std::string::npos) << what;
    EXPECT_NE(what.find(GetParam().says), std::string::npos) << what;
  }
}

// The first half of a good file: it still starts like a real model, but its data ends early.
std::string Truncated() {
  std::ifstream in(kFixtures + "rig.glb", std::ios::binary);
  std::string s((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return s.substr(0, s.size() / 2);
}

INSTANTIATE_TEST_SUITE_P(Files, BadModelTest,
                         ::testing::Values(BadFile{"missing", "", "cannot read model"},
                                           BadFile{"text", "not a model at all", "cannot read model"},
                                           BadFile{"truncated", Truncated(), "cannot read model"}),
                         [](const auto& info) { return std::string(info.param.name); });

// ------------------------------------------------------------------ poses

class PoseTest : public ModelTest {
 protected:
  // Three states serve the tests below: "Bend" loops, "Bent" plays the same clip once and holds
  // its end, and "Rest" has no clip, so it shows the rest pose.
  void SetUp() override {
    ModelTest::SetUp();
    WriteFile("rig.animator.json", R"({
      "clips": {"asset": ")" + kFixtures + R"(rig.glb"},
      "defaultState": "Bend",
      "states": [{"name": "Bend", "clip": "Bend"},
                 {"name": "Bent", "clip": "Bend", "loop": false, "velocity": [0, 0, 0]},
                 {"name": "Rest"}]})");
  }
  // Loads a scene with a single animated object and returns its Animator, which belongs to the
  // scene. The controller it names is the file written in SetUp.
  Animator* Spawn(bool rootMotion) {
    LoadJson(R"({"scene": "Pose", "objects": [{"id": 1, "name": "Man", "components": [
      {"type": "MeshRenderer", "fields": {"model": {"asset": ")" + kFixtures + R"(rig.glb"}}},
      {"type": "Animator", "fields": {"controller": {"asset": ")" + dir + R"(/rig.animator.json"},
                                      "applyRootMotion": )" + (rootMotion ? "true" : "false") + "}}]}]}");
    return Get<Animator>("Man");
  }
};

TEST_F(PoseTest, ClipState_TakesItsLengthAndGroundTravelFromTheClip) {
  auto ctl = std::dynamic_pointer_cast<AnimatorController>(
      eng->assets().Load(dir + "/rig.animator.json", TypeOf<AnimatorController>()));
  const AnimatorStateDef& bend = ctl->states[size_t(ctl->FindState("Bend"))];
  EXPECT_FLOAT_EQ(bend.length, 1.0f);
  ExpectNear(bend.velocity, {0, 0, 2}, "the clip carries the hips 2 m forward in 1 s");
  EXPECT_TRUE(bend.clipRootMotion);
  // The velocity given for "Bent" is zero, so this also shows that a zero in the file counts as
  // authored, unlike a field left out.
  EXPECT_FALSE(ctl->states[size_t(ctl->FindState("Bent"))].clipRootMotion) << "an authored velocity wins";
}

TEST_F(PoseTest, UnknownClip_FailsTheControllerLoad) {
  WriteFile("bad.animator.json", R"({"clips": {"asset": ")" + kFixtures + R"(rig.glb"},
                                     "states": [{"name": "Dance", "clip": "Dance"}]})");
  // The bad name has to surface while loading, not when the state is first played.
  try {
    eng->assets().Load(dir + "/bad.animator.json", TypeOf<AnimatorController>());
    FAIL() << "a state named a clip the model lacks";
  } catch (const LoadError& e) {
    EXPECT_NE(std::string(e.what()).find("unknown clip \"Dance\""), std::string::npos) << e.what();
  }
}

TEST_F(PoseTest, HalfWayThroughBend_JointsAreWhereTheClipPutsThem) {
  Animator* a = Spawn(false);
  ASSERT_TRUE(a);
  dt = 0.05;
  Step(10);
  ASSERT_NEAR(a->GetCurrentAnimatorStateInfo().normalizedTime, 0.5f, 1e-4f) << "ten updates of 0.05 s";
  // Spine turned 45 degrees about the front axis: towards the model's left in
  // glTF, which is +X in the scene after the mirror; the hips moved 1 m forward.
  Vec3 head;
  ASSERT_TRUE(a->BoneWorld("Head", &head));
  float s = std::sqrt(0.5f);
  // The head sits 1 m from the spine joint. Turned 45 degrees, that metre becomes about 0.707
  // across and 0.707 up from the spine at (0, 1, 1), giving (0.707, 1.707, 1).
  ExpectNear(head, {s, 1 + s, 1}, "head");
  Vec3 spine;
  a->BoneWorld("Spine", &spine);
  ExpectNear(spine, {0, 1, 1}, "spine");
  EXPECT_FALSE(a->BoneWorld("Tail", &head)) << "a bone the model lacks";
}

TEST_F(PoseTest, RootMotion_MovesTheObjectAndKeepsTheHipsOverIt) {
  Animator* a = Spawn(true);
  dt = 0.05;
  Step(10);
  Vec3 pos = a->transform().position();
  EXPECT_NEAR(pos.z, 1.0f, 1e-3f) << "2 m/s for 0.5 s";
  Vec3 hips;
  a->BoneWorld("Hips", &hips);
  // If the walk stayed in the pose as well, it would count twice: the object at z 1 plus the
  // clip's 1 m would put the hips at z 2.
  ExpectNear(hips, pos, "the clip's own walk is taken out of the pose");
}

TEST_F(PoseTest, CrossFade_BlendsThePoses) {
  Animator* a = Spawn(false);
  dt = 0.05;
  a->Play("Bent");
  // 30 steps are 1.5 s, past the end of the 1 s clip. A looping state would have wrapped round to
  // 0.5 s and shown 45 degrees.
  Step(30);  // held at the end: spine at 90 degrees
  Quat q = a->pose().ModelRotation(a->pose().BoneIndex("Spine"));
  EXPECT_NEAR(AngleBetween(q, Quat::Identity()), 90, 0.1f);
  a->CrossFadeInFixedTime("Rest", 1.0f);
  // 0.5 s into the fade, the spine is midway between the held 90 degrees and the rest pose's 0.
  Step(10);
  q = a->pose().ModelRotation(a->pose().BoneIndex("Spine"));
  EXPECT_NEAR(AngleBetween(q, Quat::Identity()), 45, 0.5f) << "half way through a one-second fade";
  // 21 steps since the fade began, 1.05 s in all: one more than needed, so rounding in the summed
  // time can't leave it just short of the end.
  Step(11);
  q = a->pose().ModelRotation(a->pose().BoneIndex("Spine"));
  EXPECT_NEAR(AngleBetween(q, Quat::Identity()), 0, 0.1f) << "the fade ended in the rest pose";
}

TEST_F(PoseTest, SkinMatrices_CarryBindVerticesWithTheirBones) {
  Animator* a = Spawn(false);
  dt = 0.05;
  a->Play("Bent");
  Step(25);  // held at the end
  auto model = a->pose().model();
  std::vector<int> map;
  std::vector<Matrix4> joints;
  SkinMatrices(a->pose(), *model, 0, map, joints);
  // The vertex at height 3 is 2 m above the spine. The quarter turn lays those 2 m along +X at
  // height 1, and the clip's full walk adds 2 m in z.
  ASSERT_EQ(joints.size(), 3u);
  // The top of the column follows the head: bind (0, 3, 0), now turned 90 degrees at the spine (y 1).
  ExpectNear(joints[2].TransformPoint({0, 3, 0}), {2, 1, 2}, "top of the column");
  // The hips move without turning, so only z changes.
  ExpectNear(joints[0].TransformPoint({0, 0.5f, 0}), {0, 0.5f, 2}, "hips vertex moved with the hips");
}

// Turns the head by hand after the clips, as look-at does.
class HeadTurner : public Behaviour, public PoseModifier {
 public:
  RK_COMPONENT(HeadTurner, Behaviour)
  void ModifyPose(Animator&, SkeletonPose& pose) override {
    int head = pose.BoneIndex("Head");
    // Read before the override below, so the test can compare it with the pose the clip alone
    // gives.
    seenBefore = pose.ModelPosition(head);
    // Replaces the head's local rotation instead of adding to it, so whatever the clip set there
    // is lost.
    pose.SetLocalRotation(head, Quat::Euler(0, 0, 90));
    ++calls;
  }
  Vec3 seenBefore;
  int calls = 0;
};
RK_REGISTER(HeadTurner)
void HeadTurner::Describe(TypeBuilder<HeadTurner>&) {}

TEST_F(PoseTest, PoseModifier_RunsAfterTheClipsAndItsChangeShows) {
  Animator* a = Spawn(false);
  // Adding the component is all the test does; the animator has to find the modifier on its own
  // object.
  auto* turner = a->gameObject().AddComponent<HeadTurner>();
  dt = 0.05;
  Step(10);
  // One call for each step, so the override is applied afresh to every sampled pose.
  EXPECT_EQ(turner->calls, 10);
  float s = std::sqrt(0.5f);
  ExpectNear(turner->seenBefore, {s, 1 + s, 1}, "the modifier sees the sampled pose");
  Quat head;
  // The position output is optional; null asks for the rotation alone.
  a->BoneWorld("Head", nullptr, &head);
  Quat spine;
  a->BoneWorld("Spine", nullptr, &spine);
  // The head's rotation is its parent's times its own local one, so with the override in place it
  // is the spine's followed by the 90 degree roll.
  EXPECT_NEAR(AngleBetween(head, spine * Quat::Euler(0, 0, 90)), 0, 0.1f) << "the override replaced the clip's head";
}

TEST_F(ModelTest, MeshRenderer_NamesAModelNode) {
  LoadJson(R"({"scene": "Props", "objects": [{"id": 1, "name": "Wheel", "components": [
    {"type": "MeshRenderer", "fields": {"model": {"asset": ")" + kFixtures + R"(props.glb"}, "node": "WheelFront"}}]}]})");
  auto* r = Get<MeshRenderer>("Wheel");
  ASSERT_TRUE(r && r->model);
  EXPECT_EQ(r->nodeIndex(), r->model->FindNode("WheelFront"));
  // The renderer's bounds cover the named node alone: this is the wheel's size, not that of the 3
  // m long body in the same file.
  ExpectNear(r->localBounds().size(), {0.3f, 0.7f, 0.7f}, "wheel bounds");
}

}  // namespace
