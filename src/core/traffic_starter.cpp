#include "core/traffic_starter.h"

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
  auto gm = GameManager::Instance();
  engine::Transform* player = gm->Rikshaw ? &gm->Rikshaw->transform() : nullptr;
  if (!player) engine::Log::Warning("TrafficStarter: the GameManager has no Rikshaw; traffic drives without a player");
  Traffic = gameObject().GetComponent<engine::TrafficSystem>();
  if (!Traffic) Traffic = gameObject().AddComponent<engine::TrafficSystem>();
  engine::TrafficSettings settings;
  settings.numberOfVehicles = NumberOfVehicles;
  settings.vehiclePool = VehiclePool;
  settings.minDistanceToAdd = MinDistanceToAdd;
  settings.distanceToRemove = DistanceToRemove;
  settings.yellowLightTime = YellowLightTime;
  settings.greenLightTime = GreenLightTime;
  Traffic->StartTraffic(player, settings);
}
