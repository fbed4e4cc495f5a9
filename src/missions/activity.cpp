/*
 * Runs one level from start to its end, won or lost. Being switched on triggers OnEnable, which
 * takes the HUD, places the player, reports the start and begins the delay before the OnInit
 * hooks. Completion and failure each tell the HUD first and then run their hooks. Both use the UI
 * reference taken in OnEnable, so the level must have been enabled before either is called.
 */
#include "missions/activity.h"

#include "core/game_manager.h"
#include "driving/ui_manager.h"
#include "missions/ride_task.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/core/type_builder.h"
#include "platform/persist/prefs_store.h"

RK_REGISTER(Activity)

void Activity::Describe(engine::TypeBuilder<Activity>& b) {
  b.Field("PlayerInitPosition", &Activity::PlayerInitPosition)
      .Field("Cash", &Activity::Cash)
      .Field("OnInitDelayTimer", &Activity::OnInitDelayTimer)
      .Field("OnCompleteDelayTimer", &Activity::OnCompleteDelayTimer)
      .Field("Rides", &Activity::Rides)
      .Field("OnInit", &Activity::OnInit)
      .Field("OnComplete", &Activity::OnComplete)
      .Field("OnFailed", &Activity::OnFailed)
      .Field("UI", &Activity::UI);
  // Two operations share the name "ActivityComplete": one takes a delay in seconds, the other
  // takes nothing. The cast picks the second overload.
  b.Op("OnActivityInit", &Activity::OnActivityInit)
      .OpOverload<float>("ActivityComplete", &Activity::ActivityComplete)
      .Op("ActivityComplete", static_cast<void (Activity::*)()>(&Activity::ActivityComplete))
      .Op("ActivityFailed", &Activity::ActivityFailed);
}

// Every level starts switched off, whatever the scene says; only
// ActivityManager turns one on.
void Activity::OnCreate() { gameObject().SetActive(false); }

void Activity::OnEnable() {
  UI = UIManager::Instance();
  // Without a start position the player stays where the scene has it.
  if (PlayerInitPosition) GameManager::Instance()->SetPlayerPosition(PlayerInitPosition.Get());
  GameManager::Instance()->GoogleAnalytic(gameObject().name() + " Activity Start");
  StartSequence(InitAfterDelay(OnInitDelayTimer));
}

// Starts the delay again without the rest of OnEnable, so the OnInit hooks run once more for each
// call.
void Activity::OnActivityInit() { StartSequence(InitAfterDelay(OnInitDelayTimer)); }

engine::Sequence Activity::InitAfterDelay(float delay) {
  engine::WaitSeconds wait{delay};
  co_await wait;
  OnInit.Run();
}

// The tutorial flag is stored at once, before the delay; the overload without a delay does not
// touch it.
void Activity::ActivityComplete(float delay) {
  // Completing a level this way counts the controls tutorial as done.
  engine::Engine::Current().prefs().SetInt("Tutorial", 1);
  StartSequence(CompleteAfterDelay(delay));
}

engine::Sequence Activity::CompleteAfterDelay(float delay) {
  engine::WaitSeconds wait{delay};
  co_await wait;
  ActivityComplete();
}

// The HUD receives Cash before the level's own hooks run; with the default that is 100 coins.
void Activity::ActivityComplete() {
  UI->MissionComplete(Cash);
  OnComplete.Run();
}

void Activity::ActivityFailed(std::string msg) {
  UI->MissionFailed(msg);
  OnFailed.Run();
  GameManager::Instance()->GoogleAnalytic(gameObject().name() + " Failed");
}
