#include <gtest/gtest.h>

#include <string>

#include "platform/core/game_object.h"
#include "platform/navigation/nav_mesh.h"
#include "platform/navigation/navigation.h"
#include "platform/traffic/traffic.h"
#include "support/engine_fixture.h"

using namespace engine;
using testing_support::EngineTest;

namespace {

// The town as shipped: its navigation cache current, and a route from the
// first level's start to every place a ride or a refill sends the rickshaw.
class City : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    eng->scenes().LoadNow("City");
    Step(1);
  }
};

TEST_F(City, NavigationCache_IsCurrent) {
  auto& nav = eng->Module<NavigationWorld>();
  ASSERT_TRUE(nav.EnsureBuilt());
  EXPECT_TRUE(nav.lastBuildFromCache()) << "assets/scenes/City.navmesh is stale: run rickshaw bake-navmesh City";
  EXPECT_FALSE(log->Contains("is out of date"));
}

TEST_F(City, EveryLandmarkAndPump_HasACompleteRouteFromTheStart) {
  const Vec3 start{0, 0, 0};
  int places = 0;
  for (const char* group : {"Landmarks", "FuelStations"}) {
    GameObject* root = Find(group);
    ASSERT_NE(root, nullptr) << group;
    for (Transform* place : root->transform().children()) {
      const std::string name = place->gameObject().name();
      // A landmark's rickshaw stop; a station's refuel point.
      Transform* stop = nullptr;
      for (Transform* c : place->children())
        if (c->gameObject().name() == "Stop" || c->gameObject().name() == "RefuelPoint") stop = c;
      if (!stop) continue;  // stalls, the platform: scenery
      Vec3 to = stop->position();
      NavMeshPath path;
      ASSERT_TRUE(NavMesh::CalculatePath(start, to, NavMesh::AllAreas, path)) << name;
      EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete) << name;
      Vec3 end = path.corners.back();
      EXPECT_LT(Distance(Vec3{end.x, 0, end.z}, Vec3{to.x, 0, to.z}), 2.5f) << name;
      ++places;
    }
  }
  EXPECT_GE(places, 13) << "ten landmarks and three pumps at least";
}

// The streets run every 120 m, x from -720 and z from -640 (docs/CITY.md):
// the middle of each stretch between two junctions is road on the mesh,
// out to the town's far corners (a bake too large for its index once lost
// everything beyond the middle band).
TEST_F(City, EveryStreet_IsRoadOnTheMesh) {
  int missing = 0;
  for (int i = 0; i < 13; ++i)
    for (int j = 0; j < 12; ++j)
      for (bool northSouth : {true, false}) {
        float a = -720.0f + 120 * i, b = -640.0f + 120 * j + 60;  // along x = a, between two junctions
        Vec3 at = northSouth ? Vec3{a, 0, b} : Vec3{-720.0f + 120 * j + 60, 0, -640.0f + 120 * i};
        NavMeshHit hit;
        bool road = NavMesh::SamplePosition(at, hit, 1.0f, 1 << 0);
        if (!road) ++missing;
        EXPECT_TRUE(road) << (northSouth ? "north-south" : "east-west") << " street at " << at.x << ", " << at.z;
      }
  EXPECT_EQ(missing, 0);
}

TEST_F(City, TheRideStops_LieOnTheRoadNotThePavement) {
  for (Transform* place : Find("Landmarks")->transform().children())
    for (Transform* c : place->children()) {
      if (c->gameObject().name() != "Stop") continue;
      NavMeshHit hit;
      ASSERT_TRUE(NavMesh::SamplePosition(c->position(), hit, 1.0f, NavMesh::AllAreas)) << place->gameObject().name();
      EXPECT_EQ(hit.area, 0) << place->gameObject().name() << ": a rickshaw stops in the kerb-side lane";
    }
}

}  // namespace
