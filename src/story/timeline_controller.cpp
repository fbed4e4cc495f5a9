#include "story/timeline_controller.h"

#include "platform/core/type_builder.h"

RK_REGISTER(TimelineController)

void TimelineController::Describe(engine::TypeBuilder<TimelineController>& b) {
  b.Field("SetPlayer", &TimelineController::SetPlayer)
      .Field("standInDuration", &TimelineController::standInDuration)
      .Field("OnPlayed", &TimelineController::OnPlayed);
  b.Op("Play", &TimelineController::Play);
}

void TimelineController::Play() {
  ++plays_;
  StartSequence(PlayStandIn(standInDuration));
}

engine::Sequence TimelineController::PlayStandIn(float seconds) {
  // A cutscene always ends after its caller has finished, never within the call.
  engine::NextFrame first;
  co_await first;
  engine::WaitSeconds rest{seconds};
  co_await rest;
  OnPlayed.Run();
}
