#pragma once
// The return reminder: losing focus schedules one notification three hours
// ahead with a random text; gaining focus cancels what is pending.

#include <memory>
#include <string>

#include "ads/app_notifications.h"
#include "platform/core/component.h"

class DOAppNotifications : public engine::Behaviour {
 public:
  RK_COMPONENT(DOAppNotifications, engine::Behaviour)

  static constexpr float kDelayMinutes = 180;

  std::shared_ptr<AppNotifications> messeges;

  // ---- runtime state (not saved) ----
  std::string messege;  // the text chosen last
  int index = 0;        // its position in the list

 private:
  void OnFocus(bool focus) override;
};
