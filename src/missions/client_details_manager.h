#pragma once
// The client panel that ClientInfo objects fill.

#include "core/instance.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace engine {
class GameObject;
class Image;
class Text;
}  // namespace engine

class ClientDetailsManager : public engine::Behaviour {
 public:
  RK_COMPONENT(ClientDetailsManager, engine::Behaviour)

  engine::Ref<engine::GameObject> ClientDetailpanel;
  engine::Ref<engine::Text> ClientDetailTxt;
  engine::Ref<engine::Text> ClientName;
  engine::Ref<engine::Image> ClientImg;
  engine::Ref<engine::Text> TimePenality;
  engine::Ref<engine::Text> Crashpenality;

  // Filled at scene start (not at creation) when empty.
  static inline InstanceField<ClientDetailsManager> instance;

 private:
  void OnStart() override;
};
