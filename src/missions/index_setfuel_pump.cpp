/*
 * Registers the component and exposes its camera focus reference as a field.
 */
#include "missions/index_setfuel_pump.h"

#include "platform/core/type_builder.h"
#include "story/camera_focus.h"

RK_REGISTER(IndexSetfuelPump)

void IndexSetfuelPump::Describe(engine::TypeBuilder<IndexSetfuelPump>& b) {
  b.Field("focus", &IndexSetfuelPump::focus);
}
