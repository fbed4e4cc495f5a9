/*
 * Uses the fuel slider as the only store of the tank level, and the "coins" pref as the store of
 * the balance that Coins() copies to the HUD. OnFrame drains the slider and raises the warning and
 * the failure. A purchase goes through Fuelpricecheck, which takes the coins, stops the drain and
 * starts the cutscene; FueltankFull then has to run to fill the gauge and start the drain again.
 * Timed steps, such as reopening pumps or resuming the level timer, run as sequences.
 */
#include "driving/fuel_manager.h"
#include "core/coins.h"

#include "ads/adds_calling.h"
#include "core/game_manager.h"
#include "missions/activity_manager.h"
#include "missions/timer.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/core/exceptions.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/type_builder.h"
#include "platform/persist/prefs_store.h"
#include "platform/text/format.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "story/timeline_controller.h"

RK_REGISTER(FuelManager)

void FuelManager::Describe(engine::TypeBuilder<FuelManager>& b) {
  b.Field("NotEnoughAmount", &FuelManager::NotEnoughAmount)
      .Field("Fuelfillingpanel", &FuelManager::Fuelfillingpanel)
      .Field("Fuelslider", &FuelManager::Fuelslider)
      .Field("Lowfueltext", &FuelManager::Lowfueltext)
      .Field("IsfuelConsume", &FuelManager::IsfuelConsume)
      .Field("Audio", &FuelManager::Audio)
      .Field("lowfuelsound", &FuelManager::lowfuelsound)
      .Field("FuelFillTimeline", &FuelManager::FuelFillTimeline)
      .Field("coins", &FuelManager::coins)
      .Field("Coinstext", &FuelManager::Coinstext)
      .Field("FuelTriggers", &FuelManager::FuelTriggers)
      .Field("Pumpboy", &FuelManager::Pumpboy);
  b.Op("Coins", &FuelManager::Coins)
      .Op("FuelConsume", &FuelManager::FuelConsume)
      .Op("FueltankFull", &FuelManager::FueltankFull)
      .Op("FuelsliderValue_LowAssign", &FuelManager::FuelsliderValue_LowAssign)
      .Op("pumpBoytrue", &FuelManager::pumpBoytrue)
      .Op("Fuelpricecheck", &FuelManager::Fuelpricecheck)
      .Op("_30Coins", &FuelManager::_30Coins)
      .Op("SoundOff", &FuelManager::SoundOff)
      .Op("CheckTimeRun", &FuelManager::CheckTimeRun);
}

namespace {
engine::PrefsStore& Prefs() { return engine::Engine::Current().prefs(); }
}  // namespace

void FuelManager::OnCreate() {
  instance.Claim(this);
}

void FuelManager::OnFrame() {
  if (GameManager::Instance()->gamePaused || !IsfuelConsume) return;
  // Dividing by 250 makes a full tank last 250 seconds of driving: the warning level of 0.25 comes
  // after about 187 seconds.
  Fuelslider->setValue(Fuelslider->value() - engine::Time::deltaTime() / 250);
  float level = Fuelslider->value();
  if (level <= 0.25f) {
    Lowfueltext->SetActive(true);
    Audio->PlayOneShot(lowfuelsound, 0.1f);
  }
  // Near empty the warning is shown and hidden in the same frame: it blinks out.
  if (level <= 0.01f) Lowfueltext->SetActive(false);
  // The tank counts as empty slightly above zero; at this drain rate 0.001 is the last quarter of
  // a second.
  if (level <= 0.001f) {
    ActivityManager::Instance()->currentActivityFailed("You ran out of Fuel");
    engine::Log::Info("FuelEnd");
  }
}

void FuelManager::Coins() { Coinstext->text = engine::text::Int(Prefs().GetInt("coins", 0)); }

void FuelManager::FueltankFull() {
  Fuelslider->setValue(1);
  Lowfueltext->SetActive(false);
  // Fuelpricecheck clears this flag on a purchase, so without this line the refilled tank would
  // not drain.
  IsfuelConsume = true;
}

void FuelManager::FuelsliderValue_LowAssign() { Fuelslider->setValue(0.45f); }

void FuelManager::pumpBoytrue() {
  for (auto& boy : Pumpboy) boy->SetActive(true);
}

void FuelManager::Fuelpricecheck() {
  int balance = Prefs().GetInt("coins", 0);
  // Exactly 100 coins is enough. A smaller balance leaves the pumps open and the coins untouched.
  if (balance < 100) {
    NotEnoughAmount->SetActive(true);
    Fuelfillingpanel->SetActive(false);
    return;
  }
  Fuelfillingpanel->SetActive(false);
  Prefs().SetInt("coins", SubtractCoins(balance, 100));
  // The HUD text does not follow the pref by itself, so it is refreshed after the new balance is
  // stored.
  Coins();
  engine::Log::Info("AfterFuelCoins" + engine::text::Int(SubtractCoins(balance, 100)));
  IsfuelConsume = false;
  FuelFillTimeline->Play();
  // Every pump closes together; each one's own timer reopens all of them.
  for (size_t i = 0; i < FuelTriggers.size(); ++i) {
    FuelTriggers[i]->SetActive(false);
    // The same index is used for both lists, so Pumpboy needs an entry for every trigger.
    engine::At(Pumpboy, static_cast<long long>(i))->SetActive(false);
    StartSequence(ReopenPumps());
  }
}

engine::Sequence FuelManager::ReopenPumps() {
  engine::WaitSeconds wait{30};
  co_await wait;
  // Only the triggers come back here; the pump boys are switched on by pumpBoytrue.
  for (auto& t : FuelTriggers) t->SetActive(true);
}

// The amount added is the argument, whatever the method's name says. Inside this method `coins`
// means that argument and hides the HUD object of the same name.
void FuelManager::_30Coins(int coins) {
  try {
    AddsCalling::Instance()->ShowRewardedAds();
  } catch (const std::exception& e) {
    engine::Log::Exception(e);
  }
  Prefs().SetInt("coins", AddCoins(Prefs().GetInt("coins", 0), coins));
  Coins();
}

void FuelManager::SoundOff(float val) {
  Audio->volume = val;
}

void FuelManager::CheckTimeRun() {
  // A timer that is already stopped is left alone. This also means a second call during the
  // 6.1-second pause starts no second resume.
  if (!Timer::instance->Timeisrunning) return;
  Timer::instance->Timeisrunning = false;
  StartSequence(ResumeTimerLater());
}

engine::Sequence FuelManager::ResumeTimerLater() {
  engine::WaitSeconds wait{6.1f};
  co_await wait;
  Timer::instance->Timeisrunning = true;
}
