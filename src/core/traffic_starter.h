#pragma once
// Starts the road-traffic kit around the rickshaw once the scene's
// GameManager exists (the environment scene may come before it).

#include <vector>

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace engine {
class GameObject;
class TrafficSystem;
}  // namespace engine

class TrafficStarter : public engine::Behaviour {
 public:
  RK_COMPONENT(TrafficStarter, engine::Behaviour)

  int NumberOfVehicles = 20;
  std::vector<engine::Ref<engine::GameObject>> VehiclePool;  // car templates
  float MinDistanceToAdd = 40;
  float DistanceToRemove = 120;
  float YellowLightTime = 3;
  float GreenLightTime = 10;

  engine::Ref<engine::TrafficSystem> traffic() const { return Traffic; }
  // A level's share of the town's cars (1 = NumberOfVehicles): the traffic
  // starts with it, or starts over with it when it is already driving.
  void SetDensity(float factor);
  int vehicles() const;

 private:
  void OnStart() override;
  engine::Sequence WaitForGameManager();
  void Begin();

  float density_ = 1;

  engine::Ref<engine::TrafficSystem> Traffic;
};
