#pragma once
// Placed on objects that ride along the route; it carries no behaviour.

#include "platform/core/component.h"

class PathFollow : public engine::Behaviour {
 public:
  RK_COMPONENT(PathFollow, engine::Behaviour)
};
