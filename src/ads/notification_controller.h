#pragma once
// Brings up the notification service when its scene starts: a copy of the
// template under its own object, then pending notifications cancelled.

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace engine {
class GameObject;
}

class NotificationController : public engine::Behaviour {
 public:
  RK_COMPONENT(NotificationController, engine::Behaviour)

  engine::Ref<engine::GameObject> NotificationsTemplate;

 private:
  void OnStart() override;
};
