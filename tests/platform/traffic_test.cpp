/*
 * Drives cars along a straight lane with a traffic light and checks the light's cycle, stopping,
 * queueing, braking for the player, and spawning around the player. Most tests call Start, which
 * loads the road and hands the settings to the TrafficSystem, then place cars with SpawnAt and run
 * the simulation for a set time. The light's clock runs along with the cars, so many of the
 * durations are chosen to end before or after a change of the light. Start loads the scene anew,
 * so cars, lanes and lights from an earlier call are gone.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/traffic/traffic.h"
#include "support/engine_fixture.h"

using namespace engine;
using testing_support::EngineTest;

namespace {

// One straight road north with a light at z = 100, then on to z = 200; a
// road far to the east for spawning; a car template; the player at the origin.
const char* kRoad = R"({"scene": "Road", "objects": [
  {"id": 1, "name": "Player"},
  {"id": 2, "name": "Light", "components": [{"type": "TrafficLight", "fields": {"phase": 1}}]},
  {"id": 3, "name": "Main", "components": [{"type": "TrafficLane", "fields": {
     "points": [[0, 0, 0], [0, 0, 100]], "light": {"ref": 2}, "next": [{"ref": 4}]}}]},
  {"id": 4, "name": "After", "components": [{"type": "TrafficLane", "fields": {
     "points": [[0, 0, 100], [0, 0, 200]], "spawn": false}}]},
  {"id": 5, "name": "Template", "active": false,
   "components": [{"type": "BoxCollider", "fields": {"center": [0, 0.75, 0], "size": [1.8, 1.5, 4]}}]},
  {"id": 6, "name": "System", "components": [{"type": "TrafficSystem"}]}
]})";

// Fixture around the road above. Nothing is loaded until a test calls Start or LoadJson, and Lane
// works only after that.
class Traffic : public EngineTest {
 protected:
  // With the default distances the system adds no cars of its own: the road ends 200 m from the
  // player, far inside the 1000 m minimum. Cars placed by SpawnAt also stay, being well within the
  // 2000 m limit. Tests that place their cars by hand rely on both.
  TrafficSystem* Start(int cars, float minAdd = 1000, float remove = 2000) {
    LoadJson(kRoad);
    auto* sys = Get<TrafficSystem>("System");
    TrafficSettings s;
    s.numberOfVehicles = cars;
    s.vehiclePool = {Ref<GameObject>(Find("Template"))};
    s.minDistanceToAdd = minAdd;
    s.distanceToRemove = remove;
    s.greenLightTime = 10;
    s.yellowLightTime = 3;
    sys->StartTraffic(&Find("Player")->transform(), s);
    return sys;
  }
  TrafficLane* Lane(const char* name) { return Get<TrafficLane>(name); }
};

// Phase 0 is green from 0 to 10, yellow to 13 and red to 28, when the cycle repeats, so 28.5 is
// green again. Phase 1 runs half a cycle, 14 s, later: green from 14 to 24 and yellow to 27, so 25
// is yellow.
TEST_F(Traffic, Light_CyclesGreenYellowRedWithPhases) {
  LoadJson(kRoad);
  auto* light = Get<TrafficLight>("Light");
  struct Case {
    const char* name;
    int phase;
    float time;
    TrafficLightState state;
  };
  // green 10, yellow 3, all-red 1: a half cycle of 14 s.
  const Case cases[] = {
      {"phase 0 starts green", 0, 0, TrafficLightState::Green},
      {"phase 0 yellow after green", 0, 11, TrafficLightState::Yellow},
      {"phase 0 red after yellow", 0, 13.5f, TrafficLightState::Red},
      {"phase 0 red while the other road goes", 0, 20, TrafficLightState::Red},
      {"phase 0 green again next cycle", 0, 28.5f, TrafficLightState::Green},
      {"phase 1 starts red", 1, 0, TrafficLightState::Red},
      {"phase 1 green half a cycle later", 1, 14.5f, TrafficLightState::Green},
      {"phase 1 yellow", 1, 25, TrafficLightState::Yellow},
  };
  for (const Case& c : cases) {
    light->phase = c.phase;
    // The times in the table count from the start of the cycle, and one light serves all the
    // cases. This works because Configure starts the clock again after the new phase is set.
    light->Configure(10, 3);
    light->Advance(c.time);
    EXPECT_EQ(light->state(), c.state) << c.name;
  }
}

// Checked right after Start, without a frame in between: StartTraffic itself builds the whole pool
// from copies of the one template. The cars wait inactive until they are spawned.
TEST_F(Traffic, Start_BuildsPoolOfTaggedKinematicCarsAndSetsLightTimes) {
  auto* sys = Start(4);
  ASSERT_EQ(sys->pool().size(), 4u);
  for (const auto& car : sys->pool()) {
    EXPECT_EQ(car->gameObject().tag(), "Car");
    auto* body = car->gameObject().GetComponent<Rigidbody>();
    ASSERT_NE(body, nullptr);
    EXPECT_TRUE(body->isKinematic());
    EXPECT_FALSE(car->gameObject().activeSelf());
    // Equals the size of the template's box along z. The stopping and gap checks below rely on
    // this length.
    EXPECT_FLOAT_EQ(car->length, 4);
  }
  EXPECT_FLOAT_EQ(Get<TrafficLight>("Light")->greenTime, 10);
  EXPECT_FLOAT_EQ(Get<TrafficLight>("Light")->yellowTime, 3);
}

// Leaves the pool unset but asks for three cars. The system must log the problem and carry on with
// no cars, even while frames run.
TEST_F(Traffic, EmptyVehiclePool_WarnsAndDrivesNothing) {
  LoadJson(kRoad);
  auto* sys = Get<TrafficSystem>("System");
  TrafficSettings s;
  s.numberOfVehicles = 3;
  sys->StartTraffic(&Find("Player")->transform(), s);
  RunSeconds(1);
  EXPECT_TRUE(log->Contains("Traffic: the vehicle pool is empty; no cars will drive"));
  EXPECT_EQ(sys->activeCars(), 0);
}

TEST_F(Traffic, Car_StopsAtRedLineThenGoesOnGreen) {
  auto* sys = Start(1);
  TrafficCar* car = sys->SpawnAt(Lane("Main"), 50);
  ASSERT_NE(car, nullptr);
  RunSeconds(10);  // the light is red for the first 14 s
  ASSERT_EQ(Get<TrafficLight>("Light")->state(), TrafficLightState::Red);
  // A car's position is its centre, so its front is half a length, 2 m, ahead. The bounds leave up
  // to 3 m between the front and the line at z = 100.
  float front = car->transform().position().z + car->length / 2;
  EXPECT_LT(front, 100);
  EXPECT_GT(front, 97);
  EXPECT_NEAR(car->speed(), 0, 1e-3);
  EXPECT_TRUE(car->waitingAtLight());
  // Brings the clock to 15 s, one second into the green that starts at 14. The next 3 s give the
  // car time to pull away and cross into the next lane.
  RunSeconds(5);
  ASSERT_EQ(Get<TrafficLight>("Light")->state(), TrafficLightState::Green);
  RunSeconds(3);
  EXPECT_EQ(car->lane(), Lane("After"));
  EXPECT_GT(car->speed(), 3);
}

TEST_F(Traffic, Car_StopsOnYellowOnlyWhenItCan) {
  auto* sys = Start(2);
  auto* light = Get<TrafficLight>("Light");
  // Overrides the phase 1 of the scene, which would start red. Configure has to follow for the
  // cycle to start from the new phase.
  light->phase = 0;
  light->Configure(10, 3);
  light->Advance(5.9f);  // yellow in 4.1 s
  TrafficCar* near = sys->SpawnAt(Lane("Main"), 70);
  TrafficCar* far = sys->SpawnAt(Lane("Main"), 30);
  // The clock now reads 5.9 + 4.2 = 10.1 s, just after the change to yellow at 10. A further 2.5 s
  // gives 12.6, still yellow, and another 3 s gives 15.6, well into red.
  RunSeconds(4.2);
  ASSERT_EQ(light->state(), TrafficLightState::Yellow);
  // At 10 m/s, 7 m before the line: too close to stop, it goes through.
  RunSeconds(2.5);
  ASSERT_EQ(light->state(), TrafficLightState::Yellow);
  EXPECT_EQ(near->lane(), Lane("After"));
  EXPECT_EQ(far->lane(), Lane("Main"));
  RunSeconds(3);
  EXPECT_EQ(far->lane(), Lane("Main")) << "the car with room to stop waits at the line";
  EXPECT_LT(far->transform().position().z + far->length / 2, 100);
  EXPECT_NEAR(far->speed(), 0, 1e-3);
}

// Three cars run up to the red light and must stop one behind another, neither closer than the
// minimum gap nor much farther apart.
TEST_F(Traffic, Cars_KeepTheirDistanceInAQueue) {
  auto* sys = Start(3);
  TrafficCar* lead = sys->SpawnAt(Lane("Main"), 80);
  TrafficCar* mid = sys->SpawnAt(Lane("Main"), 50);
  TrafficCar* last = sys->SpawnAt(Lane("Main"), 20);
  float closest = 1e9f;
  for (int i = 0; i < 60 * 12; ++i) {
    Step(1);
    // The free space between two cars is the distance of their centres less half of each length.
    // With the start at 80 and 50 and 4 m cars that is 30 - 4 = 26 m.
    float a = lead->transform().position().z - mid->transform().position().z - (lead->length + mid->length) / 2;
    float b = mid->transform().position().z - last->transform().position().z - (mid->length + last->length) / 2;
    // Taken on every frame, since a gap that becomes too small only for a moment during braking
    // would not show at the end.
    closest = std::min({closest, a, b});
  }
  EXPECT_GE(closest, sys->minGap - 0.01f);
  EXPECT_NEAR(mid->speed(), 0, 1e-3);
  EXPECT_NEAR(last->speed(), 0, 1e-3);
  EXPECT_LT(closest, sys->minGap + 1.0f) << "the queue closes up";
}

// Each lane keeps its cars in order; a car placed in front of, between or
// behind the others must still find the one ahead of it.
TEST_F(Traffic, Queue_FormsWhateverOrderTheCarsArePlacedIn) {
  struct Case {
    const char* name;
    float first, second, third;
  };
  const Case cases[] = {
      {"front to back", 80, 50, 20},
      {"back to front", 20, 50, 80},
      {"middle last", 80, 20, 50},
  };
  for (const Case& c : cases) {
    // Starts each case on a newly loaded road with the light at the beginning of its red.
    auto* sys = Start(3);
    TrafficCar* cars[3] = {sys->SpawnAt(Lane("Main"), c.first), sys->SpawnAt(Lane("Main"), c.second),
                           sys->SpawnAt(Lane("Main"), c.third)};
    // Puts the foremost car first, so that cars[k] is ahead of cars[k + 1] in each case. The order
    // found here stays valid for the whole run because cars in a lane do not overtake.
    std::sort(std::begin(cars), std::end(cars),
              [](TrafficCar* a, TrafficCar* b) { return a->distanceOnLane() > b->distanceOnLane(); });
    float closest = 1e9f;
    for (int i = 0; i < 60 * 12; ++i) {
      Step(1);
      for (int k = 0; k + 1 < 3; ++k)
        closest = std::min(closest, cars[k]->transform().position().z - cars[k + 1]->transform().position().z -
                                        (cars[k]->length + cars[k + 1]->length) / 2);
    }
    EXPECT_GE(closest, sys->minGap - 0.01f) << c.name << ": a car drove into the one ahead";
    EXPECT_LT(closest, sys->minGap + 1.0f) << c.name << ": the queue closes up at the red light";
  }
}

// Cars leaving the road by other hands: switched off, or destroyed, they
// must neither hold up the queue nor leave it pointing at them.
TEST_F(Traffic, CarTakenOffTheRoad_TheOneBehindMovesUp) {
  struct Case {
    const char* name;
    bool destroy;
  };
  // Each way of removal gets its own road. After the destroy case `mid` must not be used again, so
  // the later checks read only the other two cars.
  for (const Case& c : {Case{"switched off", false}, Case{"destroyed", true}}) {
    auto* sys = Start(3);
    TrafficCar* lead = sys->SpawnAt(Lane("Main"), 90);
    TrafficCar* mid = sys->SpawnAt(Lane("Main"), 60);
    TrafficCar* last = sys->SpawnAt(Lane("Main"), 30);
    RunSeconds(8);  // queued at the red light
    ASSERT_LT(mid->transform().position().z, 92) << c.name;
    if (c.destroy)
      eng->Destroy(&mid->gameObject());
    else
      mid->gameObject().SetActive(false);
    // Ends at 13 s, one second before green. The lead car is still held at the line, so if the
    // last car moves up, it can only be because the gap opened.
    RunSeconds(5);
    EXPECT_GT(last->transform().position().z, 90) << c.name << ": the gap the middle car left is closed";
    // Centres more than 4 m apart mean that the two cars do not overlap.
    EXPECT_LT(last->transform().position().z, lead->transform().position().z - 4) << c.name;
    EXPECT_EQ(sys->activeCars(), 2) << c.name;
  }
}

// The player has no collider in this scene, so its position alone must be enough to stop the car.
TEST_F(Traffic, Car_BrakesForThePlayerInItsLane) {
  auto* sys = Start(1);
  Find("Player")->transform().setPosition({0, 0, 60});
  TrafficCar* car = sys->SpawnAt(Lane("Main"), 10);
  RunSeconds(10);
  EXPECT_NEAR(car->speed(), 0, 1e-3);
  EXPECT_LT(car->transform().position().z + car->length / 2, 60);
}

// A rickshaw-sized player beside the lane: whether its body reaches into the
// car's path decides, not where its centre is.
TEST_F(Traffic, Car_BrakesForAPlayerWhoseBodyReachesIntoTheLane) {
  // The player's box is 1.3 m wide and 2.4 m long, and the car reaches 0.9 m to each side.
  // Straight at x = 2.1 the box comes in to 2.1 - 0.65 = 1.45, which is clear. Turned by 50
  // degrees it reaches 0.65 * cos 50 + 1.2 * sin 50, about 1.34 m, and so comes in to 0.76, inside
  // the car's path. At x = 4.5 the same turn gets no nearer than about 3.16.
  struct Case {
    const char* name;
    float x, yaw;
    bool brakes;
  } cases[] = {
      {"in the lane", 0, 0, true},
      {"beside it, straight", 2.1f, 0, false},
      {"beside it, turned across", 2.1f, 50, true},
      {"in the next lane, turned", 4.5f, 50, false},
  };
  for (const Case& c : cases) {
    auto* sys = Start(1);
    GameObject* player = Find("Player");
    player->AddComponent<BoxCollider>()->setSize({1.3f, 0.9f, 2.4f});
    player->transform().setPosition({c.x, 0, 60});
    player->transform().setEulerAngles({0, c.yaw, 0});
    TrafficCar* car = sys->SpawnAt(Lane("Main"), 10);
    RunSeconds(10);
    // The light is still red after 10 s, so a car that did not brake is past the player but held
    // before the line.
    if (c.brakes)
      EXPECT_LT(car->transform().position().z, 60) << c.name;
    else
      EXPECT_GT(car->transform().position().z, 70) << c.name;
  }
}

// With the player at z = -30, cars may appear from 40 m away, which is z = 10, and are taken off
// beyond 90 m, which is z = 60. The second lane lies outside and has spawning switched off.
TEST_F(Traffic, Spawn_OnlyInTheBandAroundThePlayer_AndRemovedBeyondIt) {
  auto* sys = Start(6, 40, 90);
  Find("Player")->transform().setPosition({0, 0, -30});
  for (int i = 0; i < 60; ++i) {
    Step(1);
    for (const auto& c : sys->pool()) {
      // Cars waiting in the pool have no meaningful place on the road, so they are left out of the
      // distance check.
      if (!c->gameObject().activeSelf()) continue;
      float d = Distance(c->transform().position(), {0, 0, -30});
      EXPECT_LE(d, 90.01f);
    }
  }
  EXPECT_GT(sys->activeCars(), 0);
  // Every spawn point was at least the minimum distance away: nothing at z < 10.
  for (const auto& c : sys->pool()) {
    if (c->gameObject().activeSelf()) {
      EXPECT_GE(c->transform().position().z, 10 - 0.01f);
    }
  }

  // The nearest end of the road is now 4800 m away. The system must follow the player's transform
  // as it moves, not the position it had at Start.
  Find("Player")->transform().setPosition({0, 0, 5000});
  Step(2);
  EXPECT_EQ(sys->activeCars(), 0) << "far from the player every car goes back to the pool";
  RunSeconds(1);
  EXPECT_EQ(sys->activeCars(), 0) << "and none appears where no lane is in the band";
}

}  // namespace
