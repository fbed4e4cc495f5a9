// Every model the game ships loads through the engine's loader and has what
// the game looks up in it (docs/ART.md): the rickshaw's wheels and seats, the
// cars' wheels, the shared skeleton and its clips, lamp nodes; and every
// model a shipped scene names has the nodes, materials and clips the scene
// asks for.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>

#include "platform/animation/animator.h"
#include "platform/assets/assets.h"
#include "platform/assets/model.h"
#include "platform/core/type_builder.h"
#include "platform/render/mesh_renderer.h"
#include "support/engine_fixture.h"

using namespace engine;
using testing_support::EngineTest;

namespace {

// Names are matched exactly against the joints of the skin, so renaming a bone in a model breaks
// the check even if the skeleton has the same shape. Hips must also be the skin's root.
const std::vector<std::string> kBones = {
    "Hips",         "Spine",         "Chest",         "Neck",          "Head",          "LeftShoulder",
    "LeftUpperArm", "LeftLowerArm",  "LeftHand",      "RightShoulder", "RightUpperArm", "RightLowerArm",
    "RightHand",    "LeftUpperLeg",  "LeftLowerLeg",  "LeftFoot",      "LeftToes",      "RightUpperLeg",
    "RightLowerLeg", "RightFoot",    "RightToes"};
const std::vector<std::string> kClips = {"Idle", "Walk", "Run", "Sit", "Drive", "Wave", "Talk", "GetIn", "GetOut"};
const std::vector<std::string> kCarWheels = {"WheelFrontLeft", "WheelFrontRight", "WheelRearLeft", "WheelRearRight"};

// What a group of model files must contain. An empty list asks for nothing, and humanoid adds the
// checks on skin, bones, clips and pose.
struct Contract {
  // The punctuation is part of the match: "bus." fits bus.glb but would not fit a bus_stop.glb,
  // while "car_" takes in every file that begins that way.
  const char* prefix;  // file name start
  std::vector<std::string> nodes;
  std::vector<std::string> materials;
  bool humanoid = false;
};

const std::vector<Contract>& Contracts() {
  static const std::vector<Contract> c = {
      {"rickshaw", {"Body", "FrontWheel", "RearLeftWheel", "RearRightWheel", "FrontFork", "DriverSeat",
                    "PassengerSeat", "EntryLeft", "HandleLeft", "HandleRight"}, {"Paint", "Headlight", "TailLight"}},
      {"car_", kCarWheels, {"CarPaint"}},
      {"bus.", kCarWheels, {"CarPaint"}},
      {"truck.", kCarWheels, {"CarPaint"}},
      {"traffic_light", {"LampRed", "LampYellow", "LampGreen"}, {"LampRed", "LampYellow", "LampGreen"}},
      {"street_light", {"Lamp"}, {"LampLight"}},
      {"driver_", {}, {"Skin", "Outfit"}, true},
      {"passenger_", {}, {"Skin", "Outfit"}, true},
      {"pedestrian_", {}, {"Skin", "Outfit"}, true},
      {"pump_attendant", {}, {"Skin", "Outfit"}, true},
  };
  return c;
}

// With the error code, a missing directory gives an empty list instead of an exception, and the
// caller turns that into a skip. Sorting is needed for a stable order, as directory iteration
// promises none.
std::vector<std::string> ModelFiles() {
  std::vector<std::string> out;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(std::string(RICKSHAW_ASSETS_DIR) + "/models", ec))
    if (e.path().extension() == ".glb") out.push_back(e.path().filename().string());
  std::sort(out.begin(), out.end());
  return out;
}

class ShippedModels : public EngineTest {};

TEST_F(ShippedModels, EveryModel_LoadsWithWhatTheGameLooksUp) {
  std::vector<std::string> files = ModelFiles();
  if (files.empty()) GTEST_SKIP() << "no models under assets/models yet";
  for (const std::string& f : files) {
    SCOPED_TRACE(f);
    auto m = std::dynamic_pointer_cast<Model>(eng->assets().Load("models/" + f, TypeOf<Model>()));
    // A model that fails to load ends the whole test, leaving later files unchecked, because
    // everything below dereferences it. Missing nodes and materials use EXPECT, so all of them are
    // reported in one run.
    ASSERT_TRUE(m);
    EXPECT_FALSE(m->bounds.empty) << "a model with nothing to draw";
    EXPECT_GT(m->bounds.size().y, 0.05f);
    // There is no break, so every row whose prefix fits is applied. A file that fits no row has
    // still passed the load and bounds checks above.
    for (const Contract& c : Contracts()) {
      if (f.rfind(c.prefix, 0) != 0) continue;
      for (const std::string& n : c.nodes) EXPECT_GE(m->FindNode(n), 0) << "no node " << n;
      for (const std::string& n : c.materials) EXPECT_GE(m->FindMaterial(n), 0) << "no material " << n;
      if (!c.humanoid) continue;
      ASSERT_EQ(m->skins.size(), 1u) << "a humanoid has one skinned body";
      EXPECT_EQ(m->skins[0].root, m->FindNode("Hips"));
      std::set<std::string> joints;
      // Joints are indices into the model's nodes, so they are turned into names before the bones
      // are looked up.
      for (int j : m->skins[0].joints) joints.insert(m->nodes[size_t(j)].name);
      for (const std::string& b : kBones) EXPECT_TRUE(joints.count(b)) << "the skin lacks the bone " << b;
      for (const std::string& clip : kClips) {
        int ci = m->FindClip(clip);
        EXPECT_GE(ci, 0) << "no clip " << clip;
        // Keeps a missing clip's negative index away from the array, while the loop goes on to
        // report other missing clips.
        if (ci >= 0) {
          EXPECT_GT(m->clips[size_t(ci)].duration, 0.2f) << clip;
        }
      }
      // Feet on the ground, head up high: the axes came through the loader the right way up.
      Vec3 head = m->NodeMatrix(m->FindNode("Head")).translation();
      EXPECT_GT(head.y, 0.7f) << "head height";
      // Height alone would pass a mirrored model; the sign of the hand's x catches a left and
      // right swap.
      Vec3 left = m->NodeMatrix(m->FindNode("LeftHand")).translation();
      EXPECT_LT(left.x, 0) << "the left hand must be on the scene's left (-X) of a model facing +Z";
    }
  }
}

// What the shipped scenes ask of their models: nodes, material slots, clips.
TEST_F(ShippedModels, ShippedScenes_NameOnlyNodesMaterialsAndClipsTheirModelsHave) {
  // Counts renderers that have a model, so a run in which nothing could be checked ends as skipped
  // rather than passed.
  size_t seen = 0;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(std::string(RICKSHAW_ASSETS_DIR) + "/scenes", ec)) {
    if (e.path().extension() != ".json") continue;
    SCOPED_TRACE(e.path().filename().string());
    eng->scenes().LoadNow(e.path().string());
    for (MeshRenderer* r : FindObjectsOfType<MeshRenderer>(true)) {
      if (!r->model) continue;
      ++seen;
      std::string who = r->gameObject().name() + " in " + r->model->path;
      // An empty node name asks for no particular node, so there is nothing to look up; the
      // material slot below works the same way.
      if (!r->node.empty()) {
        EXPECT_GE(r->nodeIndex(), 0) << who << ": no node " << r->node;
      }
      for (const std::string& n : r->hiddenNodes) EXPECT_GE(r->model->FindNode(n), 0) << who << ": no node " << n;
      if (!r->materialSlot.empty()) {
        EXPECT_GE(r->model->FindMaterial(r->materialSlot), 0) << who << ": no material " << r->materialSlot;
      }
    }
    for (Animator* a : FindObjectsOfType<Animator>(true)) {
      const auto& ctl = a->runtimeAnimatorController();
      if (!ctl || ctl->clips) continue;  // a controller with its own clip file is checked when it loads
      // Clips are looked up in the animator's own avatar if it has one, otherwise in the first
      // skinned model found among its children's renderers. With neither, there is no model to
      // check against and the animator is passed over.
      std::shared_ptr<Model> avatar = a->avatar;
      if (!avatar)
        for (MeshRenderer* r : a->gameObject().GetComponentsInChildren<MeshRenderer>(true))
          if (r->model && r->model->skinned()) {
            avatar = r->model;
            break;
          }
      if (!avatar) continue;
      for (const AnimatorStateDef& s : ctl->states) {
        // A state may have no clip at all, which is not an error.
        if (s.clip.empty()) continue;
        EXPECT_GE(avatar->FindClip(s.clip), 0) << a->gameObject().name() << ": " << avatar->path << " has no clip "
                                               << s.clip << " for the state " << s.name;
      }
    }
  }
  if (seen == 0) GTEST_SKIP() << "no shipped scene draws a model yet";
}

}  // namespace
