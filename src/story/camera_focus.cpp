#include "story/camera_focus.h"

#include "platform/core/type_builder.h"

RK_REGISTER(CameraFocus)

void CameraFocus::Describe(engine::TypeBuilder<CameraFocus>&) {}
