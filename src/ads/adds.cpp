/*
 * Claims the shared instance at creation, then runs one sequence from the scene start: device and
 * preferences first, in-house ads after the waits, through AddsCalling's instance, which must
 * exist by then.
 */
#include "ads/adds.h"

#include "ads/adds_calling.h"
#include "platform/core/engine.h"
#include "platform/core/scene_manager.h"
#include "platform/core/type_builder.h"
#include "platform/device/device.h"
#include "platform/persist/prefs_store.h"

RK_REGISTER(Adds)

void Adds::Describe(engine::TypeBuilder<Adds>& b) { b.Field("Banner", &Adds::Banner); }

void Adds::OnCreate() {
  PlainInstance<Adds>::Claim(this);
}

void Adds::OnStart() { StartSequence(StartUp()); }

engine::Sequence Adds::StartUp() {
  engine::Engine& e = engine::Engine::Current();
  e.device().setSleepTimeout(engine::Device::kNeverSleep);
  e.scenes().DontDestroyOnLoad(&gameObject());
  engine::PrefsStore& prefs = e.prefs();
  // ShowAppOpenAd tests for exactly 1, so a stored 3 becomes 1 here.
  if (prefs.GetInt("Show_Ads") > 0 || prefs.GetInt("AdsEnabled") == 1) prefs.SetInt("Show_Ads", 1);
  engine::WaitSeconds appOpen{7};
  co_await appOpen;
  AddsCalling::Instance()->ShowAppOpenAd();
  engine::WaitSeconds banner{2};
  co_await banner;
  AddsCalling::Instance()->ShowBanner();
}
