#include "driving/crash_detection.h"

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
#if __has_include("platform/audio/audio_source.h")
#include "platform/audio/audio_source.h"
#define RK_HAS_AUDIO 1
#endif

RK_REGISTER(CrashDetection)

void CrashDetection::Describe(engine::TypeBuilder<CrashDetection>& b) {
  b.Field("CrashSlider", &CrashDetection::CrashSlider)
      .Field("CrashPercenttext", &CrashDetection::CrashPercenttext)
      .Field("detectCollisionCheck", &CrashDetection::detectCollisionCheck)
      .Field("Anim", &CrashDetection::Anim)
#ifdef RK_HAS_AUDIO
      .Field("Audio", &CrashDetection::Audio)
#endif
      .Field("Crashsound", &CrashDetection::Crashsound);
}

void CrashDetection::OnCreate() {
  if (!crashDetection) crashDetection = this;
}

void CrashDetection::OnCollisionEnter(const engine::Collision& collision) {
  if (!detectCollisionCheck) return;
  if (!collision.gameObject().CompareTag("Car")) return;
  engine::Log::Info("CollisionDetect");
  // Until the animator grows parameters there is nothing to set.
  [](auto& anim) {
    if constexpr (requires { anim.SetBool("Annoy", true); }) anim.SetBool("Annoy", true);
  }(*Anim);
#ifdef RK_HAS_AUDIO
  Audio->PlayOneShot(Crashsound, 1.0f);
#endif
  auto& prefs = engine::Engine::Current().prefs();
  int balance = prefs.GetInt("coins", 0) - 10;
  prefs.SetInt("coins", balance);
  FuelManager::instance->Coinstext->text = engine::text::Int(balance);
  CrashSlider->gameObject().SetActive(true);
  CrashSlider->setValue(CrashSlider->value() + 5);
  float meter = CrashSlider->value();
  CrashPercenttext->text = engine::text::Float(meter) + "%";
  if (meter == 100) {
    ActivityManager::Instance()->currentActivity->ActivityFailed("You have cross crash limit rikshaw damaged");
  }
}
