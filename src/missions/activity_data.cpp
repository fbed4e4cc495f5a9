/*
 * Registers a level table entry's index and level reference under their field names.
 */
#include "missions/activity_data.h"

#include "missions/activity.h"
#include "platform/core/type_builder.h"

void ActivityData::Describe(engine::TypeBuilder<ActivityData>& b) {
  b.Field("LevelIndex", &ActivityData::LevelIndex).Field("m_Activity", &ActivityData::m_Activity);
}
