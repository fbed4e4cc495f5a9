/*
 * Converts the speed to the shown unit and sets the needle's z angle to its negative: 50 km/h in
 * miles shows 31 at z -31.
 */
#include "driving/speed_display.h"

#include "platform/core/game_object.h"
#include "platform/vehicle/vehicle_controller.h"

float ShowSpeedOnNeedle(const engine::VehicleController& vehicle, engine::GameObject& needle) {
  float value = vehicle.speedKmh();
  if (vehicle.speedUnit == engine::SpeedUnit::MPH) value *= 0.62f;
  engine::Transform& t = needle.transform();
  engine::Vec3 e = t.eulerAngles();
  t.setEulerAngles({e.x, e.y, -value});
  return value;
}
