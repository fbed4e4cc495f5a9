/*
 * Registers the fields of an outfit record by name, so the strings here must match those in the
 * scene data.
 */
#include "menus/characterskins.h"

#include "platform/core/type_builder.h"

void Characterskins::Describe(engine::TypeBuilder<Characterskins>& b) {
  b.Field("index", &Characterskins::index)
      .Field("price", &Characterskins::price)
      .Field("skin", &Characterskins::skin)
      .Field("Ispurchased", &Characterskins::Ispurchased)
      .Field("buttons", &Characterskins::buttons);
}
