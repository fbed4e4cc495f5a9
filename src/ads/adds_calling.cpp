/*
 * Turns each request for an ad into a call on the ad network's manager or, when the network has
 * nothing ready, on an in-house window. Interstitial and ShowRewardedAds mirror each other: each
 * tries its own kind first, then the other, then in-house. The "Show_Ads" preference gates ShowAds
 * and ShowAppOpenAd but not the other requests.
 */
#include "ads/adds_calling.h"

#include "ads/adds.h"
#include "ads/app_lovin_ads_manager.h"
#include "ads/cross_promo_controller.h"
#include "ads/google_analytics.h"
#include "ads/ih_ads_manager.h"
#include "ads/store_links.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/type_builder.h"
#include "platform/device/device.h"
#include "platform/persist/prefs_store.h"

RK_REGISTER(AddsCalling)

void AddsCalling::Describe(engine::TypeBuilder<AddsCalling>& b) {
  b.Field("_AdsManager", &AddsCalling::_AdsManager);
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

// Not read in OnCreate, where the manager may not have claimed its instance yet.
void AddsCalling::OnStart() { _AdsManager = AppLovinAdsManager::Instance(); }

// A leftover id would make the next ShowRating skip saving the current time scale.
void AddsCalling::OnDisable() { setTime_ = 0; }  // its sequences stop with it

void AddsCalling::ShowBanner() {
  switch (Adds::Instance()->Banner) {
    case Adds::BannerType::TopBanner: IH_AdsManager::Instance()->TopBanner->ShowAd(); break;
    case Adds::BannerType::SmartBanner: IH_AdsManager::Instance()->SmartBanner->ShowAd(); break;
    case Adds::BannerType::None: break;
  }
}

void AddsCalling::ShowNativeAd() { IH_AdsManager::Instance()->Native->ShowAd(); }

void AddsCalling::ShowAds() {
  engine::PrefsStore& prefs = engine::Engine::Current().prefs();
  // This call only turns the 0 into 1; the next one gets past the gate.
  if (prefs.GetInt("Show_Ads") == 0) {
    // The very first interstitial of an install shows nothing.
    prefs.SetInt("Show_Ads", 1);
    return;
  }
  Interstitial();
}

void AddsCalling::ShowInAppsAdds() { Interstitial(); }

void AddsCalling::Interstitial() {
  // Keeps the in-house app-open window from popping up when focus returns after the ad. The
  // manager allows it again in Reload.
  _AdsManager->AppOpenState(false);
  if (_AdsManager->isInterstitialLoaded()) {
    _AdsManager->ShowInterstitial();
    return;
  }
  if (_AdsManager->isRewardedLoaded()) {
    _AdsManager->ShowRewardedAd();
    // Reports the missing interstitial, although a rewarded video took its place.
    GoogleAnalytic("IntAds_Failed");
    return;
  }
  IH_AdsManager::Instance()->InHouseAd->ShowAd();
  // Asks the network for new ads so a later request may find one; it also lifts the app-open block
  // set above.
  _AdsManager->LoadAds();
  GoogleAnalytic("All_Ads_Failed");
}

void AddsCalling::ShowRewardedAds() {
  _AdsManager->AppOpenState(false);
  if (_AdsManager->isRewardedLoaded()) {
    _AdsManager->ShowRewardedAd();
    return;
  }
  if (_AdsManager->isInterstitialLoaded()) {
    _AdsManager->ShowInterstitial();
    GoogleAnalytic("RVIntAds_Failed");
    return;
  }
  IH_AdsManager::Instance()->InHouseAd->ShowAd();
  _AdsManager->LoadAds();
  GoogleAnalytic("All_Ads_Failed");
}

void AddsCalling::ShowAppOpenAd() {
  if (engine::Engine::Current().prefs().GetInt("Show_Ads") == 1) IH_AdsManager::Instance()->Big->ShowAd();
}

void AddsCalling::ShowRating() {
  if (setTime_) {
    // A second call while the first still runs keeps the scale that one saw.
    StopSequence(setTime_);
  } else {
    // Example: with the game paused at 0, the first call saves 0 and SetTime raises the scale to
    // 1. A second call within the half second would read 1 here and leave the game running, so it
    // keeps the saved 0.
    savedTimeScale_ = engine::Time::timeScale();
  }
  setTime_ = StartSequence(SetTime());
  MoreGames();
  GoogleAnalytic("RU");
}

engine::Sequence AddsCalling::SetTime() {
  if (engine::Time::timeScale() < 1) engine::Time::setTimeScale(1);
  engine::WaitRealSeconds w{0.5f};
  co_await w;
  engine::Time::setTimeScale(savedTimeScale_);
  // Zero means no run is in progress, so the next ShowRating saves the scale afresh.
  setTime_ = 0;
}

void AddsCalling::MoreGames() {
  engine::Device& d = engine::Engine::Current().device();
  d.OpenURL(StorePageLink(d.packageName));
}

void AddsCalling::RateAtAppstore() { GoogleAnalytic("RateatAppStore"); }

void AddsCalling::RateHere() { GoogleAnalytic("RateHere"); }

void AddsCalling::GoogleAnalytic(std::string str) {
  // Reports are made in the middle of ad requests, so a std::exception from analytics is logged
  // and goes no further than this.
  try {
    GoogleAnalytics::Instance()->LogScreen(str);
  } catch (const std::exception&) {
    engine::Log::Info("Analytics Error");
  }
}
