#pragma once
// One entry of ActivityManager's level table: the "Activity" value that
// selects the level, and the level.

#include "platform/core/ref.h"
#include "platform/core/type_builder_fwd.h"

class Activity;

struct ActivityData {
  RK_RECORD(ActivityData)

  int LevelIndex = 0;               // the "Activity" value that selects this entry
  engine::Ref<Activity> m_Activity;
};
