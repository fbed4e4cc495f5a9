#pragma once
// The player vehicle of the vehicle kit. (Grows with the physics work.)

#include "platform/core/component.h"

namespace engine {

enum class SpeedUnit { KMH, MPH };

class VehicleController : public Behaviour {
 public:
  RK_COMPONENT(VehicleController, Behaviour)

  bool canControl = true;  // driving input reaches the vehicle
  SpeedUnit speedUnit = SpeedUnit::KMH;

  float speedKmh() const { return speed_; }

 protected:
  float speed_ = 0;
};

}  // namespace engine
