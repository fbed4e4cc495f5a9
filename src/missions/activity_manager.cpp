#include "missions/activity_manager.h"

#include "platform/core/type_builder.h"

RK_REGISTER(ActivityManager)

void ActivityManager::Describe(engine::TypeBuilder<ActivityManager>& b) {
  b.Field("InitFromGameManager", &ActivityManager::InitFromGameManager);
  b.Op("Init", &ActivityManager::Init);
}

void ActivityManager::OnCreate() {
  if (!instance_) instance_ = this;
}

void ActivityManager::Init() {}
