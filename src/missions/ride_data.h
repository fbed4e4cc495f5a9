#pragma once
// The client's description on a ride offer object; read by RideTask.

#include <memory>
#include <string>

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace engine {
class Sprite;
}
class PlayerSelect;

class RideData : public engine::Behaviour {
 public:
  RK_COMPONENT(RideData, engine::Behaviour)

  std::string Detailstring;
  std::string Namestring;
  std::string timepenalitystring;
  std::string CrashpenaltyString;
  std::shared_ptr<engine::Sprite> ClientImgsprite;
  engine::Ref<PlayerSelect> select;  // carried; not read
};
