/*
 * Checks when a street's traffic starts, how many cars it gets and where they appear. The starter
 * waits, frame by frame, until a GameManager exists, then adds a TrafficSystem to its own object
 * and passes its settings on to it and to the traffic light. The tests load the street first and
 * the manager later, as a second additive scene, so that both sides of that wait can be seen.
 */
#include <gtest/gtest.h>

#include "core/game_manager.h"
#include "core/traffic_starter.h"
#include "platform/traffic/traffic.h"
#include "support/engine_fixture.h"

using namespace engine;
using testing_support::EngineTest;

namespace {

// The only lane runs from z = 0 to z = 300 and the rickshaw stands at z = -50. With a
// MinDistanceToAdd of 60, the first 10 units of the lane are too close for a new car: z = 0 is
// only 50 away.
const char* kStreet = R"({"scene": "Street", "objects": [
  {"id": 1, "name": "Rikshaw", "position": [0, 0, -50]},
  {"id": 2, "name": "Lane", "components": [{"type": "TrafficLane", "fields": {"points": [[0, 0, 0], [0, 0, 300]]}}]},
  {"id": 3, "name": "Light", "components": [{"type": "TrafficLight"}]},
  {"id": 4, "name": "Car", "active": false, "components": [{"type": "BoxCollider", "fields": {"size": [2, 1.5, 4]}}]},
  {"id": 5, "name": "Starter", "components": [{"type": "TrafficStarter", "fields": {
     "NumberOfVehicles": 5, "VehiclePool": [{"ref": 4}], "MinDistanceToAdd": 60, "DistanceToRemove": 150,
     "YellowLightTime": 2, "GreenLightTime": 7}}]}
]})";

class TrafficStart : public EngineTest {};

TEST_F(TrafficStart, WaitsForAGameManager_ThenStartsAroundTheRikshaw) {
  LoadJson(kStreet);
  Step(3);
  EXPECT_EQ(log->Count("Starting"), 3) << "once per frame while there is no GameManager";
  // Passes only because the log matches whole messages: "Starting" is there three times by now,
  // yet "Start" must not be found.
  EXPECT_FALSE(log->Contains("Start"));
  EXPECT_EQ(Find("Starter")->GetComponent<TrafficSystem>(), nullptr);

  LoadJson(R"({"scene": "Managers", "objects": [
    {"id": 1, "name": "GameManager", "components": [{"type": "GameManager"}]}]})", LoadMode::Additive);
  auto* gm = Find("GameManager")->GetComponent<GameManager>();
  // Set before the next Step, because that is the frame in which the starter finds the manager and
  // starts the cars around this object.
  gm->Rikshaw = Find("Rikshaw");
  Step(1);
  EXPECT_EQ(log->Count("Start"), 1);
  EXPECT_EQ(log->Count("Starting"), 3);
  auto* traffic = Find("Starter")->GetComponent<TrafficSystem>();
  ASSERT_NE(traffic, nullptr);
  EXPECT_TRUE(traffic->started());
  EXPECT_EQ(traffic->pool().size(), 5u);
  EXPECT_FLOAT_EQ(traffic->settings().minDistanceToAdd, 60);
  EXPECT_FLOAT_EQ(traffic->settings().distanceToRemove, 150);
  EXPECT_FLOAT_EQ(Get<TrafficLight>("Light")->greenTime, 7);
  EXPECT_FLOAT_EQ(Get<TrafficLight>("Light")->yellowTime, 2);

  RunSeconds(1);
  // Without a car on the road the loop below would check nothing and still pass.
  ASSERT_GT(traffic->activeCars(), 0);
  for (const auto& c : traffic->pool()) {
    if (c->gameObject().activeSelf()) {
      EXPECT_GE(Distance(c->transform().position(), {0, 0, -50}), 60 - 0.01f) << "spawned beyond the minimum";
    }
  }
  Step(5);
  EXPECT_EQ(log->Count("Start"), 1) << "started once";
}

// A level asks for its share of the town's cars: before the traffic starts
// (the environment loads after the level) and again once it drives.
TEST_F(TrafficStart, LevelTraffic_ScalesTheTownsCars_BeforeAndAfterTheStart) {
  LoadJson(kStreet);
  LoadJson(R"({"scene": "Level", "objects": [
    {"id": 1, "name": "Level4", "components": [{"type": "LevelTraffic", "fields": {"density": 1.6}}]}]})",
           LoadMode::Additive);
  // Two frames without a GameManager: the density is asked for while there is no TrafficSystem
  // yet, so the starter has to keep it until the start.
  Step(2);
  LoadJson(R"({"scene": "Managers", "objects": [
    {"id": 1, "name": "GameManager", "components": [{"type": "GameManager"}]}]})", LoadMode::Additive);
  Find("GameManager")->GetComponent<GameManager>()->Rikshaw = Find("Rikshaw");
  Step(1);
  auto* traffic = Find("Starter")->GetComponent<TrafficSystem>();
  ASSERT_NE(traffic, nullptr);
  EXPECT_EQ(traffic->pool().size(), 8u) << "5 cars, busier by 1.6";

  auto* starter = Get<TrafficStarter>("Starter");
  // The share is taken from the 5 vehicles in the scene, not from the current pool: 5 x 0.4 = 2,
  // where 8 x 0.4 would give 3.2.
  starter->SetDensity(0.4f);
  EXPECT_EQ(traffic->pool().size(), 2u) << "started over with the quieter day's cars";
  // A refused density leaves the pool as it was and logs the reason; the cars must still drive
  // afterwards.
  starter->SetDensity(-1);
  EXPECT_EQ(traffic->pool().size(), 2u);
  EXPECT_TRUE(log->Contains("TrafficStarter: a density below zero (or not a number) leaves the traffic as it is"));
  RunSeconds(1);
  EXPECT_GT(traffic->activeCars(), 0);
}

}  // namespace
