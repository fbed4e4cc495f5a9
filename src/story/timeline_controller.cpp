#include "story/timeline_controller.h"

#include "platform/core/type_builder.h"

RK_REGISTER(TimelineController)

void TimelineController::Describe(engine::TypeBuilder<TimelineController>& b) {
  b.Field("SetPlayer", &TimelineController::SetPlayer).Field("OnPlayed", &TimelineController::OnPlayed);
  b.Op("Play", &TimelineController::Play);
}

void TimelineController::Play() {
  ++plays_;
  OnPlayed.Run();
}
