/*
 * Chooses which level of the scene runs and passes completion, failure and ride requests on to it.
 * Init runs either from GameManager's initialisation list or from OnStart, depending on
 * InitFromGameManager. The choice rests on the stored "Activity" value, and switching the matching
 * object on is what starts the level.
 */
#include "missions/activity_manager.h"

#include "core/game_manager.h"
#include "missions/activity.h"
#include "missions/ride_task.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/type_builder.h"
#include "platform/persist/prefs_store.h"

RK_REGISTER(ActivityManager)

void ActivityManager::Describe(engine::TypeBuilder<ActivityManager>& b) {
  b.Field("InitFromGameManager", &ActivityManager::InitFromGameManager)
      .Field("Activity", &ActivityManager::Activity)
      .Field("currentActivity", &ActivityManager::currentActivity);
  b.Op("Init", &ActivityManager::Init)
      .Op("NextActivity", &ActivityManager::NextActivity)
      .Op("CurrentActivityComplete", &ActivityManager::CurrentActivityComplete)
      .Op("currentActivityFailed", &ActivityManager::currentActivityFailed)
      .Op("NexActivityUnlock", &ActivityManager::NexActivityUnlock)
      .Op("startTask", &ActivityManager::startTask);
}

void ActivityManager::OnCreate() {
  PlainInstance<ActivityManager>::Claim(this);
  // GameManager's instance must already be available when this object is created, as the callback
  // is added to its list here.
  if (InitFromGameManager) GameManager::Instance()->m_InitAllBehavior.Add(Callback::Of<&ActivityManager::Init>(this));
}

void ActivityManager::OnStart() {
  if (!InitFromGameManager) Init();
}

// Does not advance the stored level: a caller that wants the next one must write "Activity" first.
// Every level is switched off before one is switched on, so two never run together. If several
// entries carry the same index, the first wins.
void ActivityManager::NextActivity() {
  for (ActivityData& d : Activity)
    if (d.m_Activity) d.m_Activity->gameObject().SetActive(false);
  int level = engine::Engine::Current().prefs().GetInt("Activity", 0);
  for (ActivityData& d : Activity) {
    if (d.LevelIndex != level) continue;
    d.m_Activity->gameObject().SetActive(true);
    currentActivity = d.m_Activity;
    return;
  }
}

// While no level runs these do nothing, as the HUD and phone may call them
// from a scene whose "Activity" matched no entry.
void ActivityManager::CurrentActivityComplete() {
  if (currentActivity) currentActivity->ActivityComplete();
}

void ActivityManager::currentActivityFailed(std::string str) {
  if (currentActivity) currentActivity->ActivityFailed(str);
}

// Unlocks a further level only when the one being played is the newest unlocked. With "Activity" 3
// and "UnlockLevel" 3 it stores 4; replaying level 1 changes nothing, and neither does a second
// call, since 3 no longer equals 4.
void ActivityManager::NexActivityUnlock() {
  auto& prefs = engine::Engine::Current().prefs();
  int unlocked = prefs.GetInt("UnlockLevel", 0);
  if (prefs.GetInt("Activity", 0) == unlocked) prefs.SetInt("UnlockLevel", unlocked + 1);
}

// The index goes unchanged to the level's ride offers, so a level used this way needs Rides set.
void ActivityManager::startTask(int index) {
  if (currentActivity) currentActivity->Rides->SetTask(index);
}
