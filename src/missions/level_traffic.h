#pragma once
// A level's traffic: how many of the town's cars drive while it is played
// (busier days have more). The town's TrafficStarter lives in the environment
// scene, which may load after the level starts, so this waits for it.

#include "platform/core/component.h"
#include "platform/core/sequence.h"

class LevelTraffic : public engine::Behaviour {
 public:
  RK_COMPONENT(LevelTraffic, engine::Behaviour)

  float density = 1;  // share of the town's NumberOfVehicles

 private:
  void OnEnable() override;
  engine::Sequence Apply();
};
