#pragma once
// One outfit of a driver in the driver shop, as configured in the scene.

#include <memory>

#include "platform/assets/asset.h"
#include "platform/core/game_object.h"
#include "platform/core/ref.h"
#include "platform/core/type_builder_fwd.h"

struct Characterskins {
  RK_RECORD(Characterskins)

  int index = 0;                            // skin number: ownership key suffix and the stored choice
  int price = 0;                            // coins
  std::shared_ptr<engine::Texture2D> skin;  // the outfit
  bool Ispurchased = false;                 // cache of ownership, filled as the skin is shown or sold
  engine::Ref<engine::GameObject> buttons;  // the skin's button in the list
};
