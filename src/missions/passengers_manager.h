#pragma once
// Which passenger the next pick-up or drop-off cutscene binds: trigger
// hooks set `indexer` through Indexseter.

#include <vector>

#include "core/instance.h"
#include "missions/passengers.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"

class Indexset;

class PassengersManager : public engine::Behaviour {
 public:
  RK_COMPONENT(PassengersManager, engine::Behaviour)

  std::vector<Passengers> Paseneger;  // editor table; not read by code
  int indexer = 0;                    // the selected passenger
  engine::Ref<Indexset> ind;          // the Indexset that set it

  static inline InstanceField<PassengersManager> instance;

  void Indexseter(Indexset* ins);

 private:
  void OnCreate() override;
};
