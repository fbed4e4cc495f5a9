#include "ads/adds_calling.h"

#include "platform/core/type_builder.h"

RK_REGISTER(AddsCalling)

void AddsCalling::Describe(engine::TypeBuilder<AddsCalling>& b) {
  b.Op("ShowBanner", &AddsCalling::ShowBanner)
      .Op("ShowNativeAd", &AddsCalling::ShowNativeAd)
      .Op("ShowAds", &AddsCalling::ShowAds)
      .Op("ShowInAppsAdds", &AddsCalling::ShowInAppsAdds)
      .Op("ShowRewardedAds", &AddsCalling::ShowRewardedAds)
      .Op("ShowAppOpenAd", &AddsCalling::ShowAppOpenAd)
      .Op("ShowRating", &AddsCalling::ShowRating)
      .Op("MoreGames", &AddsCalling::MoreGames)
      .Op("RateAtAppstore", &AddsCalling::RateAtAppstore)
      .Op("RateHere", &AddsCalling::RateHere)
      .Op("GoogleAnalytic", &AddsCalling::GoogleAnalytic);
}

void AddsCalling::OnCreate() {
  PlainInstance<AddsCalling>::Claim(this);
}
