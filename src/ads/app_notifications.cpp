/*
 * Registers the reminder-text asset and exposes its one list to scene data.
 */
#include "ads/app_notifications.h"

#include "platform/core/type_builder.h"

RK_REGISTER_ASSET(AppNotifications)

void AppNotifications::Describe(engine::TypeBuilder<AppNotifications>& b) {
  b.Field("Notifications", &AppNotifications::Notifications);
}
