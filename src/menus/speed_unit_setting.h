#pragma once
// Carries the player's speed unit (settings) to the vehicle kit's unit
// setting on the level's vehicle, and the unit's name to the dial's label,
// when the level starts and whenever the player changes it (the pause
// panel's settings included: it runs while the game is paused).

#include <cstdint>

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace engine {
class Text;
class VehicleController;
}  // namespace engine

class SpeedUnitSetting : public engine::Behaviour {
 public:
  RK_COMPONENT(SpeedUnitSetting, engine::Behaviour)

  engine::Ref<engine::VehicleController> vehicle;  // whose unit setting follows the player's
  engine::Ref<engine::Text> unitText;              // shows "km/h" or "mph"; optional

 private:
  void OnEnable() override;
  void OnFrame() override;
  void Apply();

  uint64_t applied_ = ~uint64_t(0);
};
