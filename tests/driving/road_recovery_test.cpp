/*
 * Puts a rickshaw on grass beside a road and checks when RoadRecovery moves it back. Falling below
 * the ground is handled at once, lying on its side only after stuckSeconds, and a kinematic body
 * is left alone. The fixture loads the scene, keeps pointers to the rickshaw and the component,
 * and lets physics settle before each test disturbs the pose. Results are read from the
 * recoveries() count, the final pose and the logged line.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/game_manager.h"
#include "driving/road_recovery.h"
#include "platform/physics/rigidbody.h"
#include "platform/text/format.h"
#include "support/engine_fixture.h"

using namespace engine;
using testing_support::EngineTest;

namespace {

// A road (area 0) along x = 0 with grass (area 3) either side, and a
// rickshaw standing on the grass east of it.
constexpr const char* kVerge = R"({"scene": "Verge", "objects": [
  {"id": 1, "name": "Nav", "components": [{"type": "NavMeshSurface"}]},
  {"id": 2, "name": "Road", "layer": "Ground", "position": [0, -0.5, 0],
   "components": [{"type": "BoxCollider", "fields": {"size": [8, 1, 60]}}]},
  {"id": 3, "name": "Grass", "layer": "Ground", "position": [19, -0.5, 0], "components": [
    {"type": "BoxCollider", "fields": {"size": [30, 1, 60], "surface": "Grass"}},
    {"type": "NavMeshModifier", "fields": {"area": 3}}]},
  {"id": 4, "name": "Rikshaw", "tag": "Player", "position": [20, 0.5, 5], "components": [
    {"type": "Rigidbody", "fields": {"mass": 400, "centerOfMass": [0, 0.5, 0]}},
    {"type": "BoxCollider", "fields": {"center": [0, 0.5, 0], "size": [1.3, 1, 2.4]}}]},
  {"id": 5, "name": "GameManager", "components": [{"type": "GameManager", "fields": {"Rikshaw": {"ref": 4}}}]},
  {"id": 6, "name": "Recovery", "components": [{"type": "RoadRecovery", "fields": {"roadAreaMask": 1}}]}]})";

class Recovery : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // roadAreaMask 1 has just bit 0 set, so the road in area 0 counts. The grass in area 3 would
    // need bit 3, value 8.
    LoadJson(kVerge);
    rikshaw = &Find("Rikshaw")->transform();
    recovery = Get<RoadRecovery>("Recovery");
    RunSeconds(1.5);  // settled, and the rickshaw found
  }
  // The road is 8 wide around x = 0, so its edges are at 4 and -4. The rickshaw starts at z = 5,
  // and the nearest road point keeps that z. The expected log line is built from the present
  // position to one decimal, so the rickshaw must not have drifted since it was put back.
  void ExpectBackOnTheRoad(const char* why) {
    Vec3 at = rikshaw->position();
    EXPECT_LT(std::fabs(at.x), 4.01f) << "on the road, not the grass";
    EXPECT_NEAR(at.z, 5, 1.5f) << "the stretch of road nearest to it";
    EXPECT_GT(at.y, -0.2f);
    EXPECT_GT(rikshaw->up().y, 0.95f) << "upright";
    std::string line = std::string("RoadRecovery: the rickshaw ") + why + "; put back on the road at (" +
                       text::Fixed(at.x, 1) + ", " + text::Fixed(at.z, 1) + ")";
    EXPECT_TRUE(log->Contains(line)) << line;
  }
  Transform* rikshaw = nullptr;
  RoadRecovery* recovery = nullptr;
};

TEST_F(Recovery, OnTheGroundUpright_IsLeftAlone) {
  RunSeconds(5);
  EXPECT_EQ(recovery->recoveries(), 0);
  EXPECT_NEAR(rikshaw->position().x, 20, 0.5f);
}

TEST_F(Recovery, FallenBelowTheGround_IsPutBackOnTheNearestRoadAtRest) {
  // Off the edge of the world: moved out past the grass and dropping.
  rikshaw->setPosition({60, -8, 5});
  // The grass ends at x = 34, its centre 19 plus half of 30, so nothing lies under x = 60. Two
  // frames are enough because a fall has no waiting time.
  Step(2);
  ASSERT_EQ(recovery->recoveries(), 1);
  ExpectBackOnTheRoad("fell off the road");
  EXPECT_LT(Get<Rigidbody>("Rikshaw")->velocity().Magnitude(), 0.5f);
  RunSeconds(2);
  EXPECT_EQ(recovery->recoveries(), 1) << "stays on the road once put back";
}

TEST_F(Recovery, OnItsSide_OnlyAfterTheStuckTime) {
  // The 90 degree roll makes the up vector horizontal, and the 30 degree yaw is the heading
  // checked at the end. Half the width is 0.65, so a height of 0.8 starts the box just clear of
  // the grass.
  rikshaw->SetPositionAndRotation({20, 0.8f, 5}, Quat::Euler(0, 30, 90));
  RunSeconds(recovery->stuckSeconds - 0.5);
  EXPECT_EQ(recovery->recoveries(), 0) << "a moment on its side is not stuck";
  ASSERT_LT(rikshaw->up().y, 0.3f) << "it did not stay on its side";
  // Half a second short of stuckSeconds plus one second ends half a second past it.
  RunSeconds(1);
  ASSERT_EQ(recovery->recoveries(), 1);
  ExpectBackOnTheRoad("lay on its side");
  EXPECT_NEAR(rikshaw->eulerAngles().y, 30, 3) << "keeps its heading";
}

TEST_F(Recovery, HeldKinematic_IsNotChecked) {
  // Both causes of a recovery are tried while the body is held: on its side for longer than
  // stuckSeconds, then far below the ground.
  Get<Rigidbody>("Rikshaw")->setIsKinematic(true);
  rikshaw->SetPositionAndRotation({20, 0.8f, 5}, Quat::Euler(0, 0, 90));
  RunSeconds(recovery->stuckSeconds + 1);
  rikshaw->setPosition({20, -8, 5});
  Step(2);
  EXPECT_EQ(recovery->recoveries(), 0);
}

}  // namespace
