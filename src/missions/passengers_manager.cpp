/*
 * Claims the shared instance on creation and records the passenger selected by hooks.
 */
#include "missions/passengers_manager.h"

#include "missions/indexset.h"
#include "platform/core/exceptions.h"
#include "platform/core/type_builder.h"

RK_REGISTER(PassengersManager)

void PassengersManager::Describe(engine::TypeBuilder<PassengersManager>& b) {
  b.Field("Paseneger", &PassengersManager::Paseneger)
      .Field("indexer", &PassengersManager::indexer)
      .Field("ind", &PassengersManager::ind);
  b.Op("Indexseter", &PassengersManager::Indexseter);
}

void PassengersManager::OnCreate() {
  instance.Claim(this);
}

void PassengersManager::Indexseter(Indexset* ins) {
  // Checked before either write, so a null argument leaves the previous selection intact. The
  // index is copied, so later edits to the Indexset don't reach indexer.
  if (!ins) engine::ThrowNullReference();
  ind = ins;
  indexer = ins->index;
}
