/*
 * Binds the row's members to field names, so a table of these rows can be described like component
 * fields.
 */
#include "missions/passengers.h"

#include "platform/core/type_builder.h"

void Passengers::Describe(engine::TypeBuilder<Passengers>& b) {
  b.Field("Passenger", &Passengers::Passenger)
      .Field("Triggerpick", &Passengers::Triggerpick)
      .Field("TriggerDrop", &Passengers::TriggerDrop)
      .Field("index", &Passengers::index);
}
