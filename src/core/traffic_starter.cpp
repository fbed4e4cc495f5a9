/*
 * Starts the traffic in two stages: a sequence polls until a GameManager exists, then Begin copies
 * the fields into settings and hands them to the traffic system with the player's transform.
 * SetDensity scales the vehicle count and runs Begin again if traffic has already started.
 */
#include "core/traffic_starter.h"

#include <algorithm>
#include <cmath>

#include "core/game_manager.h"
#include "platform/core/log.h"
#include "platform/core/type_builder.h"
#include "platform/traffic/traffic.h"

RK_REGISTER(TrafficStarter)

void TrafficStarter::Describe(engine::TypeBuilder<TrafficStarter>& b) {
  b.Field("NumberOfVehicles", &TrafficStarter::NumberOfVehicles)
      .Field("VehiclePool", &TrafficStarter::VehiclePool)
      .Field("MinDistanceToAdd", &TrafficStarter::MinDistanceToAdd)
      .Field("DistanceToRemove", &TrafficStarter::DistanceToRemove)
      .Field("YellowLightTime", &TrafficStarter::YellowLightTime)
      .Field("GreenLightTime", &TrafficStarter::GreenLightTime);
}

void TrafficStarter::OnStart() { StartSequence(WaitForGameManager()); }

engine::Sequence TrafficStarter::WaitForGameManager() {
  while (!GameManager::Instance()) {
    engine::Log::Info("Starting");
    engine::NextFrame next;
    co_await next;
  }
  engine::Log::Info("Start");
  Begin();
}

int TrafficStarter::vehicles() const {
  // Rounds to the nearest whole car, halves away from zero: 5 vehicles at density 0.5 give 2.5, so
  // 3. A negative NumberOfVehicles gives 0.
  return std::max(0, static_cast<int>(std::lround(NumberOfVehicles * density_)));
}

void TrafficStarter::SetDensity(float factor) {
  // Written as a negation so that NaN, which fails every comparison, is rejected too; zero passes
  // and means no cars.
  if (!(factor >= 0)) {
    engine::Log::Warning("TrafficStarter: a density below zero (or not a number) leaves the traffic as it is");
    return;
  }
  density_ = factor;
  // Before the first start the factor is only stored, and Begin picks it up through vehicles().
  if (Traffic && Traffic->started()) Begin();
}

void TrafficStarter::Begin() {
  auto gm = GameManager::Instance();
  if (!gm) return;
  engine::Transform* player = gm->Rikshaw ? &gm->Rikshaw->transform() : nullptr;
  if (!player) engine::Log::Warning("TrafficStarter: the GameManager has no Rikshaw; traffic drives without a player");
  // A restart finds the component added earlier, so a second system is not added.
  Traffic = gameObject().GetComponent<engine::TrafficSystem>();
  if (!Traffic) Traffic = gameObject().AddComponent<engine::TrafficSystem>();
  engine::TrafficSettings settings;
  settings.numberOfVehicles = vehicles();
  settings.vehiclePool = VehiclePool;
  settings.minDistanceToAdd = MinDistanceToAdd;
  settings.distanceToRemove = DistanceToRemove;
  settings.yellowLightTime = YellowLightTime;
  settings.greenLightTime = GreenLightTime;
  Traffic->StartTraffic(player, settings);
}
