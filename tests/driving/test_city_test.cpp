/*
 * Runs the test city as a whole: traffic from a pool of cars, the guidance ribbon and walkers that
 * approach the player. The traffic test steps frame by frame and compares every pair of active
 * cars with Overlap, while the walker test lets time pass and looks at the end state. The loading
 * test checks that the parts the other two rely on have started.
 */
#include <gtest/gtest.h>

#include "core/traffic_starter.h"
#include "driving/path_manager.h"
#include "platform/navigation/nav_mesh_agent.h"
#include "platform/navigation/navigation.h"
#include "platform/physics/collider.h"
#include "platform/traffic/traffic.h"
#include "story/ai_controller.h"
#include "support/engine_fixture.h"

using namespace engine;
using testing_support::EngineTest;

namespace {

class TestCity : public EngineTest {
 protected:
  void LoadCity() { eng->scenes().LoadNow(AssetsDir() + "/scenes/test_city.json"); }
};

bool Overlap(const TrafficCar& a, const TrafficCar& b) {
  // Oriented boxes on the ground plane, separating-axis test.
  Vec3 pa = a.transform().position(), pb = b.transform().position();
  Vec3 fa = a.transform().forward(), fb = b.transform().forward();
  // The cross product of up and forward gives the car's right side. Two rectangles are apart
  // exactly when one of their four side directions separates them, so these axes are enough.
  Vec3 ra = Cross(Vec3::Up(), fa), rb = Cross(Vec3::Up(), fb);
  Vec3 axes[4] = {fa, ra, fb, rb};
  for (Vec3 ax : axes) {
    // Gives half the length of a car's shadow on the axis. A car 4 long and 2 wide gives 2 along
    // its own forward axis and about 2.12 at 45 degrees.
    auto extent = [&](Vec3 f, Vec3 r, float len, float wid) {
      return std::fabs(Dot(f, ax)) * len / 2 + std::fabs(Dot(r, ax)) * wid / 2;
    };
    float d = std::fabs(Dot(pb - pa, ax));
    // One axis with a gap proves the cars apart. Boxes that just touch count as overlapping.
    if (d > extent(fa, ra, a.length, a.width) + extent(fb, rb, b.length, b.width)) return false;
  }
  return true;
}

TEST_F(TestCity, LoadsWithTrafficRibbonAndWalkers) {
  LoadCity();
  Step(2);
  EXPECT_TRUE(log->Contains("Start"));
  EXPECT_FALSE(log->Contains("Exception"));
  auto* traffic = Find("Traffic")->GetComponent<TrafficSystem>();
  ASSERT_NE(traffic, nullptr);
  EXPECT_EQ(traffic->pool().size(), 30u);
  auto pm = PathManager::instance();
  ASSERT_TRUE(pm);
  EXPECT_GE(pm->corners.size(), 3u) << "the route turns round a block";
  EXPECT_TRUE(eng->Module<NavigationWorld>().hasMesh());
}

TEST_F(TestCity, TrafficFillsTheCityWithoutOverlapsAndStopsAtRed) {
  LoadCity();
  Step(1);
  auto* traffic = Find("Traffic")->GetComponent<TrafficSystem>();
  ASSERT_NE(traffic, nullptr);
  int worstOverlaps = 0;
  bool someoneWaited = false;
  Vec3 player = Find("Rikshaw")->transform().position();
  // Checks every one of the 1500 frames, since an overlap could come and go between wider samples.
  for (int frame = 0; frame < 60 * 25; ++frame) {
    Step(1);
    // Rebuilt each frame because the pool also holds inactive cars, and cars switch between the
    // two states.
    std::vector<TrafficCar*> live;
    for (const auto& c : traffic->pool())
      if (c && c->gameObject().activeSelf()) live.push_back(c.Get());
    for (size_t i = 0; i < live.size(); ++i) {
      if (live[i]->waitingAtLight()) {
        someoneWaited = true;
        EXPECT_NE(live[i]->lane()->light->state(), TrafficLightState::Green);
      }
      EXPECT_LE(Distance(live[i]->transform().position(), player), 110.01f);
      // Starting at i + 1 visits each pair once. The total counts pairs per frame, so two cars
      // overlapping for three frames add 3.
      for (size_t j = i + 1; j < live.size(); ++j)
        if (Overlap(*live[i], *live[j])) ++worstOverlaps;
    }
  }
  EXPECT_GE(traffic->activeCars(), 20);
  EXPECT_EQ(worstOverlaps, 0);
  EXPECT_TRUE(someoneWaited);
}

TEST_F(TestCity, WalkersComeToThePlayerAndStopShort) {
  LoadCity();
  RunSeconds(40);
  Vec3 player = Find("Player")->transform().position();
  for (const char* name : {"Walker1", "Walker2"}) {
    auto* ai = Get<AIController>(name);
    Vec3 p = ai->transform().position();
    // Height is dropped so that only the distance along the ground is compared with
    // StoppingDistance.
    float d = Distance(Vec3{p.x, 0, p.z}, Vec3{player.x, 0, player.z});
    EXPECT_LE(d, ai->StoppingDistance + 0.5f) << name;
    EXPECT_GT(d, 0.8f) << name;
    EXPECT_TRUE(ai->ReachDestination()) << name;
  }
}

}  // namespace
