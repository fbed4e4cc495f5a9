#pragma once
// The one object every screen asks for ads, store pages and ad reports. It
// decides from what is ready at that moment: the ad network's interstitial
// and rewarded video, else the in-house window, reporting each fallback.
// Fire-and-forget: nothing is returned or reported later, so a caller that
// pays for a video pays at once, whatever was shown.

#include <string>

#include "core/instance.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"

class AppLovinAdsManager;

class AddsCalling : public engine::Behaviour {
 public:
  RK_COMPONENT(AddsCalling, engine::Behaviour)

  // Set at creation when empty; never searched for.
  static engine::Ref<AddsCalling> Instance() { return PlainInstance<AddsCalling>::Get(); }

  engine::Ref<AppLovinAdsManager> _AdsManager;  // taken when the scene starts

  void ShowBanner();
  void ShowNativeAd();
  void ShowAds();
  void ShowInAppsAdds();
  void ShowRewardedAds();
  void ShowAppOpenAd();
  void ShowRating();
  void MoreGames();
  void RateAtAppstore();
  void RateHere();
  void GoogleAnalytic(std::string str);

 private:
  void OnCreate() override;
  void OnStart() override;
  void OnDisable() override;
  void Interstitial();
  // Time runs for half a real second (the store page opens over a paused game).
  engine::Sequence SetTime();

  engine::SequenceId setTime_ = 0;
  float savedTimeScale_ = 1;  // the scale seen by the first of overlapping SetTime runs
};
