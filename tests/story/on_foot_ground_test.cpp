/*
 * Checks that a character keeps a steady hold on flat ground whatever the size of the floor and
 * whether its collider is sized or scaled. One group puts a player through a bare ray cast,
 * standing, a jump and a drop; the other lets a computer-driven walker cross the floor over a
 * navigation mesh. Both take their ground from Floor(), whose surface is at y = 0, so a height can
 * be compared with zero directly. The lowest height is sampled frame by frame, because a body that
 * sinks and comes back would look right at the end.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/input/virtual_input.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "story/ai_controller.h"
#include "story/character_controller.h"
#include "support/engine_fixture.h"

using namespace engine;
using testing_support::EngineTest;

namespace {

// A floor of the given width whose top is at y = 0, made either with a
// sized collider or (as the city's ground is) with a scaled unit box.
std::string Floor(float width, bool scaled) {
  // Written with six decimals, so 1.5 becomes 1.500000, which JSON reads as the same number.
  std::string w = std::to_string(width);
  if (scaled)
    return R"({"id": 2, "name": "Floor", "layer": "Ground", "position": [0, -0.5, 0], "scale": [)" + w + ", 1, " + w +
           R"(], "components": [{"type": "BoxCollider"}]})";
  return R"({"id": 2, "name": "Floor", "layer": "Ground", "position": [0, -0.5, 0],
             "components": [{"type": "BoxCollider", "fields": {"size": [)" + w + ", 1, " + w + "]}}]}";
}

// The capsule is 1.8 high with its centre at 0.9, so it ends at the object's own origin and y is
// the height of the feet. The text in probe is added after the controller's last field and has to
// begin with a comma. Standing at x = 0.3 with check offsets of up to 0.15 keeps the checks within
// 0.45, inside the smallest floor's half width of 0.75.
std::string Hero(float y, const std::string& probe) {
  return R"({"id": 3, "name": "Hero", "layer": "Character", "position": [0.3, )" + std::to_string(y) + R"(, 0.2], "components": [
      {"type": "Rigidbody", "fields": {"mass": 60}},
      {"type": "CapsuleCollider", "fields": {"center": [0, 0.9, 0], "radius": 0.3, "height": 1.8}},
      {"type": "Animator", "fields": {"controller": {"asset": "characters/walker.animator.json"}}},
      {"type": "CharacterController", "fields": {
        "m_Grounder": {"new": "Grounder", "fields": {"GroundCheckOffset": [[0.15, 0, 0.15], [-0.15, 0, -0.15], [0, 0, 0]]}},
        "UseRootMotion": false, "GroundMask": ["Ground"], "ForwardMask": ["Default"],
        "ForwarCastHeight": 0.5, "ForwarCastDistance": 1)" + probe + R"(}},
      {"type": "ControllerInputManager"}]})";
}

struct FloorCase {
  const char* name;
  float width;
  bool scaled;
};

// The names become part of the test names, so they must be unique and hold only letters and
// digits, or registration fails.
const FloorCase kFloors[] = {{"SmallBox", 1.5f, false}, {"Box8m", 8, false},     {"Box20m", 20, false},
                             {"Box40m", 40, false},     {"Scaled20m", 20, true}, {"ScaledCity200m", 200, true}};

class GroundProbe : public EngineTest, public ::testing::WithParamInterface<FloorCase> {
 protected:
  // Uses GetParam(), so it can be called from parameterised tests only. The hero is object 3,
  // which the game manager refers to as its player.
  void Load(float heroY, const std::string& probe = "") {
    LoadJson(R"({"scene": "Ground", "objects": [
      {"id": 1, "name": "GameManager", "components": [{"type": "GameManager", "fields": {"Player": {"ref": 3}}}]}, )" +
             Floor(GetParam().width, GetParam().scaled) + ", " + Hero(heroY, probe) + "]}");
  }
  CharacterController* C() { return Get<CharacterController>("Hero"); }
  float Y() { return Find("Hero")->transform().position().y; }
};

TEST_P(GroundProbe, RayStartingOnTheSurface_HitsItThere) {
  Load(0);
  Step();
  for (float start : {0.0f, 0.01f, 0.2f}) {
    RaycastHit hit;
    // The ray ends 0.01 below the surface: from 0.2 it is 0.21 long. From 0 it begins exactly on
    // the face of the box, and that still has to count as a hit.
    ASSERT_TRUE(Physics::Raycast({0.2f, start, 0.1f}, Vec3::Down(), hit, start + 0.01f, Layers::GetMask({"Ground"}),
                                 QueryTriggerInteraction::Ignore))
        << "from " << start << " above the floor";
    EXPECT_NEAR(hit.point.y, 0, 1e-3f) << "from " << start;
  }
}

TEST_P(GroundProbe, StandingWithAShortProbe_IsGrounded) {
  // With both distances at 0.01 there is little reach to spare, so feet resting right on the
  // surface have to be enough.
  Load(0, R"(, "m_GroundCheckDistance": 0.01, "m_GroundCheckDistanceOffset": 0.01)");
  Step(3);
  EXPECT_TRUE(C()->m_IsGrounded);
  EXPECT_NEAR(Y(), 0, 1e-3f);
}

TEST_P(GroundProbe, StandingJump_LandsOnTheFloorAndIsGroundedAgainSoon) {
  Load(0);
  // Lets the body settle first, so the jump starts from a grounded state.
  Step(10);
  ASSERT_TRUE(C()->m_IsGrounded);
  eng->input().Press("Jump");
  Step();
  ASSERT_FALSE(C()->m_IsGrounded);
  float lowest = 1e9f;
  // The condition also records the height, and StepUntil calls it once before the first step. At
  // 60 frames a second the flight of 2.45 s takes 147 frames, and the limit of 2.5 s is 150, which
  // leaves about two frames for noticing the landing.
  int airborne = StepUntil(600, [&] {
    lowest = std::min(lowest, Y());
    return C()->m_IsGrounded;
  });
  // 12 m/s straight up comes down after 2 × 12 / 9.81 = 2.45 s.
  EXPECT_LT(airborne * dt, 2.5) << "airborne for " << airborne * dt << " s";
  // A further second of watching, which would catch a bounce or a grounded flag that flickers.
  for (int i = 0; i < 60; ++i) {
    Step();
    lowest = std::min(lowest, Y());
    EXPECT_TRUE(C()->m_IsGrounded) << "frame " << i << " after landing";
  }
  EXPECT_GT(lowest, -0.03f) << "sank into the floor";
  EXPECT_NEAR(Y(), 0, 0.01f);
  EXPECT_NEAR(Get<Rigidbody>("Hero")->velocity().y, 0, 1e-4f) << "a grounded body keeps no vertical speed";
}

TEST_P(GroundProbe, FallFromAHeight_StopsAtTheFloor) {
  Load(2.5f);
  // The height has to be checked too, or a grounded flag seen while still up at 2.5 would end the
  // wait before the fall.
  int frames = StepUntil(600, [&] { return C()->m_IsGrounded && Y() < 0.3f; });
  ASSERT_LT(frames, 600);
  float lowest = 1e9f;
  // Goes on for 1.5 s after the landing, so sinking in slowly is noticed as well as a deep first
  // impact.
  for (int i = 0; i < 90; ++i) {
    Step();
    lowest = std::min(lowest, Y());
  }
  EXPECT_GT(lowest, -0.03f);
  EXPECT_TRUE(C()->m_IsGrounded);
  EXPECT_NEAR(Y(), 0, 0.01f);
}

INSTANTIATE_TEST_SUITE_P(Floors, GroundProbe, ::testing::ValuesIn(kFloors),
                         [](const auto& info) { return info.param.name; });

// People on the pavements and passengers walking to the rickshaw.
struct WalkCase {
  const char* name;
  float width;
  bool scaled;
};

class WalkerOnFloor : public EngineTest, public ::testing::WithParamInterface<WalkCase> {};

TEST_P(WalkerOnFloor, WalksToItsTargetOnTheFloor) {
  const WalkCase& c = GetParam();
  // The walker starts at -0.3 of the width and the goal stands at +0.3, so the way is 0.6 of the
  // width: on the 24 m floor from -7.2 to 7.2, or 14.4 m. The goal is the object the game manager
  // names as its player; the test itself sets no target.
  LoadJson(R"({"scene": "Walk", "objects": [
    {"id": 1, "name": "GameManager", "components": [{"type": "GameManager", "fields": {"Player": {"ref": 4}}}]},
    {"id": 5, "name": "Nav", "components": [{"type": "NavMeshSurface", "fields": {"walkableLayers": ["Ground"], "useCache": false}}]}, )" +
           Floor(c.width, c.scaled) + R"(,
    {"id": 4, "name": "Goal", "position": [)" + std::to_string(c.width * 0.3f) + R"(, 0, 0], "components": [{"type": "Animator"}]},
    {"id": 6, "name": "Walker", "layer": "Character", "position": [)" + std::to_string(-c.width * 0.3f) + R"(, 0, 0], "components": [
      {"type": "Rigidbody", "fields": {"mass": 60}},
      {"type": "CapsuleCollider", "fields": {"center": [0, 0.9, 0], "radius": 0.3, "height": 1.8}},
      {"type": "Animator", "fields": {"controller": {"asset": "characters/walker.animator.json"}}},
      {"type": "CharacterController", "fields": {
        "m_Grounder": {"new": "Grounder", "fields": {"GroundCheckOffset": [[0, 0, 0]]}},
        "UseRootMotion": false, "GroundMask": ["Ground"], "ForwardMask": ["Default"],
        "ForwarCastHeight": 0.5, "ForwarCastDistance": 0.5}},
      {"type": "AIController", "fields": {"StoppingDistance": 0.5}}]},
    {"id": 7, "name": "Agent", "parent": 6, "active": false, "components": [{"type": "NavMeshAgent", "fields": {"speed": 1.6}}]}]})");
  auto* ai = Get<AIController>("Walker");
  Step(2);  // started, and the target set
  float lowest = 1e9f, highest = -1e9f;
  int notGrounded = 0;
  // The limit is 40 s. The longest way, 24 m on the 40 m floor, takes 15 s at the agent's speed of
  // 1.6.
  int frames = StepUntil(60 * 40, [&] {
    float y = ai->transform().position().y;
    lowest = std::min(lowest, y);
    highest = std::max(highest, y);
    // Frames in which the controller is not yet linked are left out of the count.
    if (ai->character && !ai->character->m_IsGrounded) ++notGrounded;
    return ai->ReachDestination();
  });
  EXPECT_LT(frames, 60 * 40) << "never arrived";
  // Wider than the stopping distance of 0.5, since the walker halts short of the goal.
  EXPECT_NEAR(ai->transform().position().x, c.width * 0.3f, 1.0f);
  EXPECT_GT(lowest, -0.03f);
  EXPECT_LT(highest, 0.03f);
  EXPECT_LE(notGrounded, 2) << "frames off the ground while walking on a flat floor";
}

INSTANTIATE_TEST_SUITE_P(Floors, WalkerOnFloor,
                         ::testing::Values(WalkCase{"Box8m", 8, false}, WalkCase{"Box24m", 24, false},
                                           WalkCase{"Scaled40m", 40, true}),
                         [](const auto& info) { return info.param.name; });

}  // namespace
