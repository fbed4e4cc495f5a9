#pragma once
// One paint job of the rickshaw shop, as configured in the scene. Skin 0,
// the default paint, has no record.

#include <memory>

#include "platform/assets/asset.h"
#include "platform/core/type_builder_fwd.h"

struct CustomizationData {
  RK_RECORD(CustomizationData)

  std::shared_ptr<engine::Material> Skin;  // the paint shown on the model
  int SkinIndex = 0;                       // 1 and up
  int Price = 0;                           // coins
  bool isPurchaseable = false;             // cache of "not owned", refreshed as the skin is shown
  float speed = 0;                         // displayed speed rating
  float Handling = 0;                      // displayed handling rating, percent
  float Break = 0;                         // displayed brake rating, percent
};
