#pragma once
// An editor-configured focus shot. (Only the class exists yet, so that fuel
// pumps can name their shot; the shot itself comes with the camera work.)

#include "platform/core/component.h"

class CameraFocus : public engine::Behaviour {
 public:
  RK_COMPONENT(CameraFocus, engine::Behaviour)
};
