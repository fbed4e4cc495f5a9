#pragma once
// The over-speed task: while running and while the player drives, it counts
// down `time` during an unbroken stretch above `maxSpeed` and runs
// `CurrentSpeedTimeUp` once when the time is gone; dropping below the limit
// refills the countdown. `currentSpeed` follows the watched rickshaw's speed
// in km/h (the unit of `maxSpeed`), read once per frame before the check.
// One per gameplay scene, reached through Instance().

#include "core/instance.h"
#include "platform/core/component.h"
#include "platform/core/hook_list.h"
#include "platform/core/ref.h"

namespace engine {
class GameObject;
class Text;
class VehicleController;
}  // namespace engine

class speedController : public engine::Behaviour {
 public:
  RK_COMPONENT(speedController, engine::Behaviour)

  float currentSpeed = 0;                             // km/h, compared with maxSpeed
  bool isCar = true;                                  // the player drives rather than walks
  engine::Ref<engine::VehicleController> currentCar;  // the rickshaw watched
  float time = 5;                                     // seconds of over-speed left
  engine::HookList CurrentSpeedTimeUp;                // run once when time runs out
  int maxSpeed = 40;                                  // km/h
  engine::Ref<engine::GameObject> OverspeedText;      // the warning
  engine::Ref<engine::Text> speedControllerTimeText;  // the countdown label
  bool startCheck = false;                            // the task is running
  engine::Ref<engine::GameObject> speedControllPanel; // the task's HUD panel
  float timeLimit = 5;                                // seconds allowed; the countdown restarts from it

  // The scene's speedController, found on first use (empty when there is none).
  static engine::Ref<speedController> Instance() { return LazyInstance<speedController>::Get(); }

  void TaskOnOff(bool index);

  void OnFrame() override;

 private:
};
