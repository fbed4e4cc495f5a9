/*
 * Drives the level's HUD and its flow between playing, paused, finished and loading. While enabled
 * it sits on GameManager's tick list, and each tick fades two canvas groups towards the state
 * isFocus asks for and updates the needle. The end panels and pause stop time by setting the time
 * scale to 0; Resume and scene loading set it back to 1. Coins, level and tutorial state pass
 * between scenes through the preferences.
 */
#include "driving/ui_manager.h"
#include "core/coins.h"

#include "ads/adds_calling.h"
#include "core/game_manager.h"
#include "core/service_guard.h"
#include "driving/fuel_manager.h"
#include "driving/speed_display.h"
#include "missions/activity.h"
#include "missions/activity_manager.h"
#include "missions/timer.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/scene_manager.h"
#include "platform/core/transform.h"
#include "platform/core/type_builder.h"
#include "platform/persist/prefs_store.h"
#include "platform/text/format.h"
#include "platform/tween/tweens.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/vehicle/vehicle_controller.h"

RK_REGISTER(UIManager)

void UIManager::Describe(engine::TypeBuilder<UIManager>& b) {
  b.Field("InitFromGameManager", &UIManager::InitFromGameManager)
      .Field("ActionButton", &UIManager::ActionButton)
      .Field("ControlsGroup", &UIManager::ControlsGroup)
      .Field("HUDIndicatorGroup", &UIManager::HUDIndicatorGroup)
      .Field("KMH_Needle", &UIManager::KMH_Needle)
      .Field("KMHNeedleRotation", &UIManager::KMHNeedleRotation)
      .Field("MissionRewardTxt", &UIManager::MissionRewardTxt)
      .Field("MissionFailedText", &UIManager::MissionFailedText)
      .Field("MissionCompletePanel", &UIManager::MissionCompletePanel)
      .Field("MissionFailedPanel", &UIManager::MissionFailedPanel)
      .Field("PausePanel", &UIManager::PausePanel)
      .Field("lvlSkipAlertPanelBG", &UIManager::lvlSkipAlertPanelBG)
      .Field("lvlSkipAlertPanel", &UIManager::lvlSkipAlertPanel)
      .Field("Loading", &UIManager::Loading)
      .Field("hinttext", &UIManager::hinttext)
      .Field("Hintpanel", &UIManager::Hintpanel)
      .Field("HintButton", &UIManager::HintButton)
      .Field("TimerObj", &UIManager::TimerObj)
      .Field("Timetext", &UIManager::Timetext)
      .Field("isFocus", &UIManager::isFocus)
      .Field("Audios", &UIManager::Audios)
      .Field("levelcpmletesound", &UIManager::levelcpmletesound)
      .Field("Levelfailsound", &UIManager::Levelfailsound)
      .Field("isRewarded", &UIManager::isRewarded);
  b.Op("AddUpdate", &UIManager::AddUpdate)
      .Op("RemoveUpdate", &UIManager::RemoveUpdate)
      .Op("TickUpdate", &UIManager::TickUpdate)
      .Op("Init", &UIManager::Init)
      .Op("Focus", &UIManager::Focus)
      .Op("Hinttext", &UIManager::Hinttext)
      .Op("showhint", &UIManager::showhint)
      .Op("MissionComplete", &UIManager::MissionComplete)
      .Op("MissionFailed", &UIManager::MissionFailed)
      .Op("Ads", &UIManager::Ads)
      .Op("RewardedAds", &UIManager::RewardedAds)
      .Op("Rateus", &UIManager::Rateus)
      .Op("Pause", &UIManager::Pause)
      .Op("Resume", &UIManager::Resume)
      .Op("Restart", &UIManager::Restart)
      .Op("Next", &UIManager::Next)
      .Op("Home", &UIManager::Home)
      .Op("LoadScene", &UIManager::LoadScene)
      .Op("OpenSkipAlertPanel", &UIManager::OpenSkipAlertPanel)
      .Op("skip", &UIManager::skip)
      .Op("WatchVideo", &UIManager::WatchVideo);
}

namespace {
engine::PrefsStore& Prefs() { return engine::Engine::Current().prefs(); }
}  // namespace

void UIManager::OnCreate() {
  LazyInstance<UIManager>::Claim(this);
  // Init runs either from this list or from OnStart, never from both. It has to be added before
  // GameManager runs the list.
  if (InitFromGameManager) GameManager::Instance()->m_InitAllBehavior.Add(Callback::Of<&UIManager::Init>(this));
}

void UIManager::OnStart() {
  if (!InitFromGameManager) Init();
}

void UIManager::AddUpdate() { GameManager::Instance()->m_TickUpdate.Add(Callback::Of<&UIManager::TickUpdate>(this)); }

// The callback is built again from the same method and object as in AddUpdate; the two must stay
// matched for the removal to find its entry.
void UIManager::RemoveUpdate() {
  // The scene's GameManager may already be gone when the HUD is torn down with it.
  if (auto gm = GameManager::Instance()) gm->m_TickUpdate.Remove(Callback::Of<&UIManager::TickUpdate>(this));
}

void UIManager::Init() {
  // Starting from 0 makes the controls fade in over the first second of ticks, unless focus is on.
  ControlsGroup->alpha = 0;
  ActionButton->gameObject().SetActive(false);
}

void UIManager::TickUpdate() {
  Fade(ControlsGroup.Get());
  Fade(HUDIndicatorGroup.Get());
  UpdateNeedle();
}

void UIManager::Fade(engine::CanvasGroup* group) {
  if (!group) return;
  float target = isFocus ? 0.0f : 1.0f;
  float step = engine::Time::deltaTime();
  float a = group->alpha;
  // Alpha moves by one per second and stops at the target: from 0.99 with a 0.02 step, min gives 1
  // and not 1.01. At the target already, the max branch leaves it there.
  group->alpha = a < target ? std::min(a + step, target) : std::max(a - step, target);
}

void UIManager::UpdateNeedle() {
  auto* vehicle = engine::VehicleController::ActivePlayer();
  if (!vehicle || !KMH_Needle) return;
  // The stored value is the speed shown, for example 45, while the needle's z angle is -45.
  KMHNeedleRotation = ShowSpeedOnNeedle(*vehicle, *KMH_Needle);
}

// The flag makes TickUpdate fade both groups, but the input lock takes effect at once, so controls
// cannot be pressed while they are still fading out.
void UIManager::Focus(bool focus) {
  isFocus = focus;
  GameManager::Instance()->SetControlls(!focus);
  ControlsGroup->interactable = !focus;
}

void UIManager::Hinttext(std::string text) {
  hinttext->text = std::move(text);
  showhint();
}

void UIManager::showhint() {
  Hintpanel->SetActive(true);
  // The button stays locked while the panel is open; HideHintLater closes the panel and unlocks it
  // after three seconds.
  HintButton->interactable = false;
  StartSequence(HideHintLater());
}

engine::Sequence UIManager::HideHintLater() {
  engine::WaitSeconds wait{3};
  co_await wait;
  Hintpanel->SetActive(false);
  HintButton->interactable = true;
}

void UIManager::PlayJingle(const std::shared_ptr<engine::AudioClip>& clip) {
  Audios->PlayOneShot(clip, 0.8f);
}

// Pays the same coins for a skipped level as for a finished one; isRewarded only selects the kind
// of ad and the analytics suffix. An activity object named "A" is reported as "A Skipped" or "A
// Completed".
void UIManager::MissionComplete(int Coins) {
  std::string suffix;
  if (isRewarded) {
    // Cleared at once so that the next completion counts as an ordinary one.
    isRewarded = false;
    RewardedAds();
    suffix = " Skipped";
  } else {
    Ads();
    suffix = " Completed";
  }
  GameManager::Instance()->GoogleAnalytic(ActivityManager::Instance()->currentActivity->gameObject().name() + suffix);
  engine::Time::setTimeScale(0);
  Prefs().SetInt("coins", AddCoins(Prefs().GetInt("coins", 0), Coins));
  MissionCompletePanel->SetActive(true);
  // Shows this mission's reward, not the new balance saved above.
  MissionRewardTxt->text = engine::text::Int(Coins);
  Focus(true);
  Timer::instance->Timestop();
  ControlsGroup->gameObject().SetActive(false);
  FuelManager::instance->IsfuelConsume = false;
  PlayJingle(levelcpmletesound);
}

// Freezes the game as MissionComplete does, but leaves the coins and isRewarded alone and reports
// nothing to analytics.
void UIManager::MissionFailed(std::string msg) {
  Ads();
  engine::Time::setTimeScale(0);
  MissionFailedPanel->SetActive(true);
  Focus(true);
  Timer::instance->Timestop();
  ControlsGroup->gameObject().SetActive(false);
  FuelManager::instance->IsfuelConsume = false;
  MissionFailedText->text = std::move(msg);
  PlayJingle(Levelfailsound);
}

void UIManager::Ads() {
  // The instance is fetched inside the lambda, so the lookup runs under CallOrLog together with
  // the call itself.
  CallOrLog([&] { AddsCalling::Instance()->ShowAds(); }, "No Ads");
}

void UIManager::RewardedAds() {
  CallOrLog([&] { AddsCalling::Instance()->ShowRewardedAds(); }, "NO Rewarded Ads");
}

void UIManager::Rateus() { AddsCalling::Instance()->ShowRating(); }

// Pausing takes three switches: the gamePaused flag, the time scale and the fuel drain. Resume
// sets all three back, so a new one added here needs its counterpart there.
void UIManager::Pause() {
  Ads();
  GameManager::Instance()->gamePaused = true;
  engine::Time::setTimeScale(0);
  PausePanel->SetActive(true);
  FuelManager::instance->IsfuelConsume = false;
}

void UIManager::Resume() {
  GameManager::Instance()->gamePaused = false;
  engine::Time::setTimeScale(1);
  PausePanel->SetActive(false);
  FuelManager::instance->IsfuelConsume = true;
}

void UIManager::Restart() {
  // A restarted level skips the controls tutorial.
  Prefs().SetInt("Tutorial", 1);
  LoadScene("Gameplay");
}

void UIManager::Next() {
  int level = Prefs().GetInt("Activity", 0);
  // Levels 0 to 3 advance by one, so 3 leads to 4, and from 4 on the random pick is used. The
  // choice is stored before the scene loads, so the reloaded scene can read it.
  if (level <= 3) {
    Prefs().SetInt("Activity", level + 1);
    engine::Log::Info("Activity" + engine::text::Int(level + 1));
  } else {
    // Past the last level the story goes on with a random earlier one.
    Prefs().SetInt("Activity", engine::Random::Range(0, 3));
  }
  LoadScene("Gameplay");
}

void UIManager::Home() { LoadScene("MainMenu"); }

void UIManager::LoadScene(std::string str) { StartSequence(LoadingScene(std::move(str))); }

// Takes the name by value so that the coroutine frame owns it across the wait.
engine::Sequence UIManager::LoadingScene(std::string scene) {
  // Pause and the end panels leave the time scale at 0, and without this the next scene would
  // start frozen.
  engine::Time::setTimeScale(1);
  Loading->SetActive(true);
  engine::Engine::Current().scenes().LoadSceneAsync(scene);
  engine::NextFrame next;
  co_await next;
}

void UIManager::OpenSkipAlertPanel(bool status) {
  // Time starts again as soon as closing begins, before the box has finished shrinking.
  engine::Time::setTimeScale(status ? 0.0f : 1.0f);
  engine::Transform* box = &lvlSkipAlertPanel->transform();
  // A reopen during the closing tween must not have the old tween hide it.
  engine::Tweens::Kill(box);
  if (status && lvlSkipAlertPanelBG) {
    lvlSkipAlertPanelBG->gameObject().SetActive(true);
    // Opening restarts from nothing even if a killed closing tween left the box half shrunk.
    box->setLocalScale({0, 0, 0});
    engine::Tweens::Scale(box, 1, 0.7f, engine::Ease::OutBack, true);
    return;
  }
  // The callback holds its own reference and not this object, and tests it because the image may
  // be gone when the tween ends.
  engine::Ref<engine::Image> bg = lvlSkipAlertPanelBG;
  engine::Tweens::Scale(box, 0, 0.5f, engine::Ease::InBack, true)->OnComplete([bg] {
    if (bg) bg->gameObject().SetActive(false);
  });
}

void UIManager::skip() {
  // Set before the activity is completed, because MissionComplete reads the flag to tell a skip
  // from a real finish.
  isRewarded = true;
  ActivityManager::Instance()->CurrentActivityComplete();
}

// Adds only the bonus to the saved balance, while the label shows the activity's Cash and the
// bonus together. It needs a current activity.
void UIManager::WatchVideo(int coin) {
  Prefs().SetInt("coins", AddCoins(Prefs().GetInt("coins", 0), coin));
  MissionRewardTxt->text = engine::text::Int(AddCoins(ActivityManager::Instance()->currentActivity->Cash, coin));
}
