#pragma once
// The candidate texts of the return reminder, a data asset made in place in
// a scene: {"new": "AppNotifications", "fields": {"Notifications": [...]}}.

#include <string>
#include <vector>

#include "platform/assets/asset.h"

class AppNotifications : public engine::Asset {
  RK_ASSET(AppNotifications)
  std::vector<std::string> Notifications;
};
