/*
 * Turns a counted hit into all its effects within one physics callback: animation, sound, coin
 * charge, HUD update and, at the limit, a failed activity. The coin balance lives in the saved
 * prefs and the crash total in the slider's own value, so this component keeps no counter itself.
 * FuelManager's instance must exist by then, because its coin text is written directly.
 */
#include "driving/crash_detection.h"
#include "core/coins.h"

#include "driving/fuel_manager.h"
#include "missions/activity.h"
#include "missions/activity_manager.h"
#include "platform/animation/animator.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/type_builder.h"
#include "platform/persist/prefs_store.h"
#include "platform/physics/collision.h"
#include "platform/text/format.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/audio/audio_source.h"

RK_REGISTER(CrashDetection)

void CrashDetection::Describe(engine::TypeBuilder<CrashDetection>& b) {
  b.Field("CrashSlider", &CrashDetection::CrashSlider)
      .Field("CrashPercenttext", &CrashDetection::CrashPercenttext)
      .Field("detectCollisionCheck", &CrashDetection::detectCollisionCheck)
      .Field("Anim", &CrashDetection::Anim)
      .Field("Audio", &CrashDetection::Audio)
      .Field("Crashsound", &CrashDetection::Crashsound);
}

void CrashDetection::OnCreate() {
  crashDetection.Claim(this);
}

void CrashDetection::OnCollisionEnter(const engine::Collision& collision) {
  if (!detectCollisionCheck) return;
  if (!collision.gameObject().CompareTag("Car")) return;
  engine::Log::Info("CollisionDetect");
  Anim->SetBool("Annoy", true);
  Audio->PlayOneShot(Crashsound, 1.0f);
  auto& prefs = engine::Engine::Current().prefs();
  int balance = SubtractCoins(prefs.GetInt("coins", 0), 10);
  prefs.SetInt("coins", balance);
  FuelManager::instance->Coinstext->text = engine::text::Int(balance);
  CrashSlider->gameObject().SetActive(true);
  CrashSlider->setValue(CrashSlider->value() + 5);
  // Read back from the slider, so the label and the limit test use the value it really holds.
  float meter = CrashSlider->value();
  CrashPercenttext->text = engine::text::Float(meter) + "%";
  // The exact float compare works because whole steps of 5 carry no rounding: from 0, twenty hits
  // give exactly 100.
  if (meter == 100) {
    ActivityManager::Instance()->currentActivity->ActivityFailed("You have cross crash limit rikshaw damaged");
  }
}
