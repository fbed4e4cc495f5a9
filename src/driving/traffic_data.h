#pragma once
// Marks traffic objects in the scenes; it carries no data and does nothing.

#include "platform/core/component.h"

class TrafficData : public engine::Behaviour {
 public:
  RK_COMPONENT(TrafficData, engine::Behaviour)
};
