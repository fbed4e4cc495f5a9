/*
 * Plain data: three scene object references and a number, with Describe as the only behaviour tied
 * to it.
 */
#pragma once
// One row of PassengersManager's editor table.

#include "platform/core/ref.h"
#include "platform/core/type_builder_fwd.h"

namespace engine {
class GameObject;
}

struct Passengers {
  RK_RECORD(Passengers)

  engine::Ref<engine::GameObject> Passenger;
  engine::Ref<engine::GameObject> Triggerpick;
  engine::Ref<engine::GameObject> TriggerDrop;
  int index = 0;
};
