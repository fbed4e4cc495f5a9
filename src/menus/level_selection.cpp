/*
 * Opens levels up to the stored progress and records which one the player picks. Each time the
 * screen is enabled, OnEnable rebuilds the buttons and the coin badge from the preferences store,
 * so nothing needs carrying over from an earlier visit. A restart reloads the active scene, either
 * at once through RestartThisLevel or after a delay through RestartLevel.
 */
#include "menus/level_selection.h"

#include <algorithm>

#include "ads/adds_calling.h"
#include "ads/do_analytics.h"
#include "core/loading.h"
#include "core/service_guard.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/scene_manager.h"
#include "platform/core/type_builder.h"
#include "platform/persist/prefs_store.h"
#include "platform/text/format.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"

RK_REGISTER(LevelSelection)

void LevelSelection::Describe(engine::TypeBuilder<LevelSelection>& b) {
  b.Field("levelButttons", &LevelSelection::levelButttons)
      .Field("startLevel", &LevelSelection::startLevel)
      .Field("coinstext", &LevelSelection::coinstext);
  b.Op("Back", &LevelSelection::Back)
      .Op("OnClick_Level", &LevelSelection::OnClick_Level)
      .Op("RestartLevel", &LevelSelection::RestartLevel)
      .Op("RestartThisLevel", &LevelSelection::RestartThisLevel)
      .Op("Rateus", &LevelSelection::Rateus)
      .Op("ShowAds", &LevelSelection::ShowAds)
      .Op("Analytics", &LevelSelection::Analytics);
}

void LevelSelection::OnEnable() {
  // A button slot left empty in the scene is skipped, so one bad slot
  // cannot keep the levels after it locked.
  for (const engine::Ref<engine::Button>& b : levelButttons)
    if (b) b->interactable = false;
  int unlocked = engine::Engine::Current().prefs().GetInt("UnlockLevel", 0);
  // UnlockLevel is the highest playable index, so 2 with 5 buttons enables 0, 1 and 2, and 9 is
  // cut to 4. The size is cast to int before subtracting, so an empty list gives -1 and the loop
  // does not run.
  int last = std::min(unlocked, static_cast<int>(levelButttons.size()) - 1);
  for (int i = 0; i <= last; ++i)
    if (levelButttons[i]) levelButttons[i]->interactable = true;
  if (coinstext) coinstext->text = engine::text::Int(engine::Engine::Current().prefs().GetInt("coins", 0));
  Analytics("Level Selection");
}

void LevelSelection::Back() { Loading::Instance()->LoadingScreen("MainMenu"); }

void LevelSelection::OnClick_Level(int id) {
  engine::Log::Info("Level Clicked " + engine::text::Int(id));
  // Stored before the move to the next scene so the choice survives it.
  engine::Engine::Current().prefs().SetInt("Activity", id);
  Loading::Instance()->LoadingScreen("CharacterSelection");
}

void LevelSelection::RestartLevel() { StartSequence(RestartAfter(1.5f)); }

engine::Sequence LevelSelection::RestartAfter(float seconds) {
  engine::WaitSeconds w{seconds};
  // Suspends only this sequence for the delay; the active scene is looked up after it, when
  // RestartThisLevel runs.
  co_await w;
  RestartThisLevel();
}

void LevelSelection::RestartThisLevel() {
  engine::SceneManager& scenes = engine::Engine::Current().scenes();
  engine::Scene* active = scenes.activeScene();
  if (!active) engine::ThrowNullReference();
  // A scene loaded from a file outside the build has no build index; its
  // name reloads the same file.
  if (active->buildIndex() >= 0)
    scenes.LoadScene(active->buildIndex());
  else
    scenes.LoadScene(active->name());
}

void LevelSelection::Rateus() { AddsCalling::Instance()->ShowRating(); }

void LevelSelection::Analytics(std::string Msg) {
  CallOrLog([&] { DOAnalytics::Instance()->LogScreen(Msg); }, "Analytics not working in Level Selection");
}
