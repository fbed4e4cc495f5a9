#include "story/controller_input_manager.h"

#include "platform/core/type_builder.h"

RK_REGISTER(ControllerInputManager)

void ControllerInputManager::Describe(engine::TypeBuilder<ControllerInputManager>& b) {
  b.Field("CanControl", &ControllerInputManager::CanControl);
}
