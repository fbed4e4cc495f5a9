/*
 * Samples the watched vehicle's speed each frame and, while the task runs, moves between warning
 * with a countdown and resting with a full one. TaskOnOff starts and stops the checks, and running
 * out of time stops them as well.
 */
#include "driving/speed_controller.h"

#include "platform/core/engine.h"
#include "platform/core/scene_manager.h"
#include "platform/core/type_builder.h"
#include "platform/text/format.h"
#include "platform/ui/text.h"
#include "platform/vehicle/vehicle_controller.h"

RK_REGISTER(speedController)

void speedController::Describe(engine::TypeBuilder<speedController>& b) {
  b.Field("currentSpeed", &speedController::currentSpeed)
      .Field("isCar", &speedController::isCar)
      .Field("currentCar", &speedController::currentCar)
      .Field("time", &speedController::time)
      .Field("CurrentSpeedTimeUp", &speedController::CurrentSpeedTimeUp)
      .Field("maxSpeed", &speedController::maxSpeed)
      .Field("OverspeedText", &speedController::OverspeedText)
      .Field("speedControllerTimeText", &speedController::speedControllerTimeText)
      .Field("startCheck", &speedController::startCheck)
      .Field("speedControllPanel", &speedController::speedControllPanel)
      .Field("timeLimit", &speedController::timeLimit);
  b.Op("TaskOnOff", &speedController::TaskOnOff);
}

// Only the flag and the panel change here; the time left is not refilled.
void speedController::TaskOnOff(bool index) {
  startCheck = index;
  speedControllPanel->SetActive(index);
}

void speedController::OnFrame() {
  // Read even when the task is off, so currentSpeed stays current for other readers. With no car
  // it keeps its last value.
  if (engine::VehicleController* car = currentCar.Get()) currentSpeed = car->speedKmh();
  if (!startCheck || !isCar) return;
  float limit = static_cast<float>(maxSpeed);
  // A speed exactly at the limit enters neither branch: the countdown holds and the warning stays
  // as it was.
  if (currentSpeed > limit) {
    speedControllerTimeText->gameObject().SetActive(true);
    OverspeedText->SetActive(true);
    time -= engine::Time::deltaTime();
    speedControllerTimeText->text = engine::text::Fixed(time, 2);
    if (time <= 0) {
      CurrentSpeedTimeUp.Run();
      // Clearing the flag keeps the hooks from running again on the next frame, when time would
      // still be at or below zero.
      startCheck = false;
    }
  } else if (currentSpeed < limit) {
    speedControllerTimeText->gameObject().SetActive(false);
    OverspeedText->SetActive(false);
    time = timeLimit;
    speedControllerTimeText->text = engine::text::Fixed(time, 2);
  }
}
