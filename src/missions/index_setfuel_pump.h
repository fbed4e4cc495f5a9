#pragma once
// Marks a fuel pump object; nothing reads it.

#include "platform/core/component.h"
#include "platform/core/ref.h"

class CameraFocus;

class IndexSetfuelPump : public engine::Behaviour {
 public:
  RK_COMPONENT(IndexSetfuelPump, engine::Behaviour)

  engine::Ref<CameraFocus> focus;
};
