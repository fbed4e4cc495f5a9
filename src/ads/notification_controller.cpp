/*
 * Instantiates the notification template under this object and then initializes the service, in
 * that order, so that whatever the template brings exists before the service instance is used.
 */
#include "ads/notification_controller.h"

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/type_builder.h"
#include "platform/services/local_notifications.h"

RK_REGISTER(NotificationController)

void NotificationController::Describe(engine::TypeBuilder<NotificationController>& b) {
  b.Field("NotificationsTemplate", &NotificationController::NotificationsTemplate);
}

void NotificationController::OnStart() {
  engine::Engine::Current().Instantiate(NotificationsTemplate.Get(), &transform());
  engine::LocalNotifications::Instance()->Initialize(true);
}
