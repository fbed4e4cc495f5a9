/*
 * Loads the Gameplay scene and plays one ride by switching its objects on by hand. After each
 * switch the PathManager's corners must end at the marker just enabled. Traffic is checked twice:
 * for having started soon after loading, and for having cars on the road ten seconds later.
 * Dropoff lies under Ride1, so the ride is switched on first.
 */
#include <gtest/gtest.h>

#include "driving/path_manager.h"
#include "platform/traffic/traffic.h"
#include "support/engine_fixture.h"

using namespace engine;
using testing_support::EngineTest;

namespace {

class GameplayGuidance : public EngineTest {};

// The shipped level: the city's traffic starts around the rickshaw and the
// ribbon leads to each ride marker as the ride enables it.
TEST_F(GameplayGuidance, TrafficStartsAndRideMarkersLeadTheRibbon) {
  eng->scenes().LoadNow("Gameplay");
  Step(3);
  EXPECT_TRUE(log->Contains("Start"));
  auto* traffic = Find("Traffic")->GetComponent<TrafficSystem>();
  ASSERT_NE(traffic, nullptr);
  EXPECT_TRUE(traffic->started());
  auto pm = PathManager::instance();
  ASSERT_TRUE(pm);
  EXPECT_FALSE(pm->m_TargetNode) << "no ride yet";

  Find("Levels/Level1/Rides/Ride1")->SetActive(true);
  Step(1);
  Transform& pickup = Find("Levels/Level1/Rides/Ride1/Pickup")->transform();
  EXPECT_EQ(pm->m_TargetNode.Get(), &pickup);
  // The assert also protects the back() calls below, as back() on an empty vector is undefined.
  ASSERT_GE(pm->corners.size(), 2u);
  EXPECT_NEAR(pm->corners.back().x, pickup.position().x, 0.5f);
  EXPECT_NEAR(pm->corners.back().z, pickup.position().z, 0.5f);

  Transform& dropoff = Find("Levels/Level1/Rides/Ride1/Dropoff")->transform();
  dropoff.gameObject().SetActive(true);
  Step(1);
  EXPECT_NEAR(pm->corners.back().x, dropoff.position().x, 0.5f);
  EXPECT_NEAR(pm->corners.back().z, dropoff.position().z, 0.5f);
  EXPECT_GT(Distance(pickup.position(), dropoff.position()), 30) << "the ribbon moved on to another place";
  RunSeconds(10);
  EXPECT_GT(traffic->activeCars(), 0);
  EXPECT_FALSE(log->Contains("Exception"));
}

}  // namespace
