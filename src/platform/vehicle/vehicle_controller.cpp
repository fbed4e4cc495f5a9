#include "platform/vehicle/vehicle_controller.h"

#include "platform/core/type_builder.h"

RK_ENUM(engine::SpeedUnit, {{"KMH", 0}, {"MPH", 1}})

namespace engine {

RK_REGISTER(VehicleController)

void VehicleController::Describe(TypeBuilder<VehicleController>& b) {
  b.Field("canControl", &VehicleController::canControl).Field("speedUnit", &VehicleController::speedUnit);
}

}  // namespace engine
