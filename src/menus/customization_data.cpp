/*
 * Exposes a paint record's fields to the type builder under the names scene data uses; a member
 * renamed in C++ can keep its string.
 */
#include "menus/customization_data.h"

#include "platform/core/type_builder.h"

void CustomizationData::Describe(engine::TypeBuilder<CustomizationData>& b) {
  b.Field("Skin", &CustomizationData::Skin)
      .Field("SkinIndex", &CustomizationData::SkinIndex)
      .Field("Price", &CustomizationData::Price)
      .Field("isPurchaseable", &CustomizationData::isPurchaseable)
      .Field("speed", &CustomizationData::speed)
      .Field("Handling", &CustomizationData::Handling)
      .Field("Break", &CustomizationData::Break);
}
