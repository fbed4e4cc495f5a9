#pragma once
// The one object every screen asks for ads, store pages and ad reports.
// (Its decisions between network and in-house ads come with the ads work;
// until then the requests show nothing.)

#include <string>

#include "core/instance.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"

class AddsCalling : public engine::Behaviour {
 public:
  RK_COMPONENT(AddsCalling, engine::Behaviour)

  // Set at creation when empty; never searched for.
  static engine::Ref<AddsCalling> Instance() { return PlainInstance<AddsCalling>::Get(); }

  void ShowBanner() {}
  void ShowNativeAd() {}
  void ShowAds() {}
  void ShowInAppsAdds() {}
  void ShowRewardedAds() {}
  void ShowAppOpenAd() {}
  void ShowRating() {}
  void MoreGames() {}
  void RateAtAppstore() {}
  void RateHere() {}
  void GoogleAnalytic(std::string str) { (void)str; }

 private:
  void OnCreate() override;
};
