/*
 * Carries an object's enabling and disabling over to the cutscene's cameras, its other characters
 * and the TimelineManager, which in turn handles the player. OnDisable undoes each switch OnEnable
 * made.
 */
#include "story/timeline_events.h"

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/type_builder.h"
#include "story/timeline_handler.h"
#include "story/timeline_manager.h"

RK_REGISTER(TimelineEvents)

void TimelineEvents::Describe(engine::TypeBuilder<TimelineEvents>& b) {
  b.Field("SkipAble", &TimelineEvents::SkipAble)
      .Field("Cameras", &TimelineEvents::Cameras)
      .Field("OtherCharacters", &TimelineEvents::OtherCharacters)
      .Field("OnTimelineStart", &TimelineEvents::OnTimelineStart)
      .Field("OnTimelineEnd", &TimelineEvents::OnTimelineEnd);
}

void TimelineEvents::OnEnable() {
  if (Cameras) Cameras->SetActive(true);
  // These are the non-player characters; the manager's isTimeLine does the same for the player's
  // handler.
  for (auto& c : OtherCharacters)
    if (c) c->IsTimeLine(true);
  auto tm = TimelineManager::Instance();
  if (!tm) {
    engine::Log::Warning("TimelineEvents on " + gameObject().name() + ": no TimelineManager in the scene");
  } else {
    tm->SkipButtonHandler(SkipAble);
    tm->isTimeLine(true);
  }
  // Runs last, so the hooks find cutscene mode already on.
  OnTimelineStart.Run();
}

void TimelineEvents::OnDisable() {
  if (Cameras) Cameras->SetActive(false);
  for (auto& c : OtherCharacters)
    if (c) c->IsTimeLine(false);
  // When the scene itself goes, the manager may already be gone.
  if (auto tm = TimelineManager::Instance()) {
    tm->SkipButtonHandler(false);
    tm->isTimeLine(false);
  }
  // Likewise last: the hooks see the characters handed back and the skip buttons hidden.
  OnTimelineEnd.Run();
}
