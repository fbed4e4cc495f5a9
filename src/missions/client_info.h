#pragma once
// Client data placed on any object, copied into a ClientDetailsManager's
// panel by a hook.

#include <memory>
#include <string>

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace engine {
class Sprite;
}
class ClientDetailsManager;

class ClientInfo : public engine::Behaviour {
 public:
  RK_COMPONENT(ClientInfo, engine::Behaviour)

  engine::Ref<ClientDetailsManager> Manager;
  std::string Detailstring;
  std::string Namestring;
  std::string timepenalitystring;
  std::string CrashpenaltyString;
  std::shared_ptr<engine::Sprite> ClientImgsprite;

  void SetClientDetail();
};
