/*
 * On losing focus, picks one text at random from the shared list and schedules it under the app
 * name from AddIds; on gaining focus, initializes the notification service again.
 */
#include "ads/do_app_notifications.h"

#include "ads/add_ids.h"
#include "platform/core/type_builder.h"
#include "platform/services/local_notifications.h"
#include "platform/services/services.h"

RK_REGISTER(DOAppNotifications)

void DOAppNotifications::Describe(engine::TypeBuilder<DOAppNotifications>& b) {
  b.Field("messeges", &DOAppNotifications::messeges)
      .Field("messege", &DOAppNotifications::messege)
      .Field("index", &DOAppNotifications::index);
}

void DOAppNotifications::OnFocus(bool focus) {
  engine::LocalNotifications& notifications = *engine::LocalNotifications::Instance();
  if (focus) {
    notifications.Initialize(true);
    return;
  }
  // Without a list or with an empty one nothing is scheduled, so RandomIndex is never asked to
  // choose from zero entries.
  if (!messeges || messeges->Notifications.empty()) return;
  index = static_cast<int>(engine::Services::RandomIndex(messeges->Notifications.size()));
  messege = messeges->Notifications[static_cast<size_t>(index)];
  AddIds::Use();
  notifications.SendNotification(AddIds::AppName, messege, kDelayMinutes, "", "", "");
}
