/*
 * Connects the game to the ad network's SDK and keeps an interstitial and a rewarded video in
 * stock. OnStart copies the ids and starts the SDK, whose initialized event subscribes the
 * fullscreen handlers and asks for the first ads. When an ad is hidden or fails to display,
 * LoadAds starts Reload, which refills the stock after a second. canShowAppOpen, shared with
 * AddsCalling, decides whether regaining focus opens the in-house app-open window. Banner and MREC
 * views fall back to in-house ones when their load fails.
 */
#include "ads/app_lovin_ads_manager.h"

#include "ads/add_ids.h"
#include "ads/adds.h"
#include "ads/adds_calling.h"
#include "ads/cross_promo_controller.h"
#include "ads/ih_ads_manager.h"
#include "platform/assets/assets.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/type_builder.h"
#include "platform/services/ad_network_sdk.h"

RK_REGISTER(AppLovinAdsManager)

void AppLovinAdsManager::Describe(engine::TypeBuilder<AppLovinAdsManager>& b) {
  b.Field("ShowDebug", &AppLovinAdsManager::ShowDebug)
      .Field("canShowAppOpen", &AppLovinAdsManager::canShowAppOpen)
      .Field("NativeState", &AppLovinAdsManager::NativeState);
  b.Op("GetIds", &AppLovinAdsManager::GetIds)
      .Op("Init", &AppLovinAdsManager::Init)
      .Op("ShowInterstitial", &AppLovinAdsManager::ShowInterstitial)
      .Op("LoadInterstitial", &AppLovinAdsManager::LoadInterstitial)
      .Op("ShowRewardedAd", &AppLovinAdsManager::ShowRewardedAd)
      .Op("LoadRewardedAd", &AppLovinAdsManager::LoadRewardedAd)
      .Op("InitializeInterstitialAds", &AppLovinAdsManager::InitializeInterstitialAds)
      .Op("InitializeRewardedAds", &AppLovinAdsManager::InitializeRewardedAds)
      .Op("LoadAds", &AppLovinAdsManager::LoadAds)
      .Op("AppOpenState", &AppLovinAdsManager::AppOpenState)
      .Op("ShowBanner", &AppLovinAdsManager::ShowBanner)
      .Op("HideBanner", &AppLovinAdsManager::HideBanner)
      .Op("ShowNativeBanner", &AppLovinAdsManager::ShowNativeBanner)
      .Op("HideNativeBanner", &AppLovinAdsManager::HideNativeBanner)
      .Op("Logger", &AppLovinAdsManager::Logger)
      .Op("ClearMemory", &AppLovinAdsManager::ClearMemory)
      .Op("OpenDebugger", &AppLovinAdsManager::OpenDebugger);
}

void AppLovinAdsManager::OnCreate() {
  PlainInstance<AppLovinAdsManager>::Claim(this);
}

void AppLovinAdsManager::OnStart() {
  GetIds();
  Init();
}

// The SDK instance must exist before anything that goes through here is called.
engine::AdNetworkSdk& AppLovinAdsManager::Sdk() { return *engine::AdNetworkSdk::Instance(); }

// Must run before Init, whose handlers load ads with these ids. They are copies: an id changed in
// AddIds takes effect only after another call.
void AppLovinAdsManager::GetIds() {
  AddIds::Use();
  bannerAdUnitId = AddIds::AppLovinBannerId;
  adUnitId = AddIds::AppLovinInterstitialId;
  RewardedadUnitId = AddIds::AppLovinRVId;
  mrecAdUnitId = AddIds::AppLovinNativeBannerId;
}

void AppLovinAdsManager::Init() {
  engine::AdNetworkSdk& sdk = Sdk();
  engine::Ref<AppLovinAdsManager> self(this);
  // Subscribed before InitializeSdk so the event cannot be missed. The captured Ref is tested
  // because the event may come after this object is gone.
  sdk.OnSdkInitializedEvent.Subscribe([self] {
    if (!self) return;
    self->InitializeInterstitialAds();
    self->InitializeRewardedAds();
  });
  sdk.SetSdkKey(AddIds::SdkKey());
  sdk.InitializeSdk();
}

// ---------------------------------------------------------------- interstitial and rewarded

void AppLovinAdsManager::FullscreenDisplayed() {
  // Focus changes while the ad is up must not open the app-open window; Reload sets this back to
  // true.
  canShowAppOpen = false;
  IH_AdsManager::Instance()->Big->HideInhouseAd();
}

void AppLovinAdsManager::InitializeInterstitialAds() {
  engine::AdNetworkSdk::FullscreenEvents& ev = Sdk().Interstitial;
  engine::Ref<AppLovinAdsManager> self(this);
  ev.OnAdLoadedEvent.Subscribe([](const std::string&) { engine::Log::Info("Loaded Inter"); });
  // A failed load is only logged; the next try comes with a later show or LoadAds call.
  ev.OnAdLoadFailedEvent.Subscribe([](const std::string&, const std::string& error) { engine::Log::Info(error); });
  ev.OnAdDisplayedEvent.Subscribe([self](const std::string&) {
    if (self) self->FullscreenDisplayed();
  });
  // A failed display and a closed ad end the same way: through LoadAds, which refills the stock
  // and lets the app-open window show again.
  ev.OnAdDisplayFailedEvent.Subscribe([self](const std::string&, const std::string&) {
    if (self) self->LoadAds();
  });
  ev.OnAdHiddenEvent.Subscribe([self](const std::string&) {
    if (self) self->LoadAds();
  });
  // Comes last so the handlers above hear the result of this first load.
  LoadInterstitial();
}

void AppLovinAdsManager::InitializeRewardedAds() {
  engine::AdNetworkSdk::FullscreenEvents& ev = Sdk().Rewarded;
  engine::Ref<AppLovinAdsManager> self(this);
  ev.OnAdLoadedEvent.Subscribe([](const std::string&) { engine::Log::Info("Loaded Rewarded"); });
  ev.OnAdLoadFailedEvent.Subscribe([](const std::string&, const std::string& error) { engine::Log::Info(error); });
  ev.OnAdDisplayedEvent.Subscribe([self](const std::string&) {
    if (self) self->FullscreenDisplayed();
  });
  ev.OnAdDisplayFailedEvent.Subscribe([self](const std::string&, const std::string&) {
    if (self) self->LoadAds();
  });
  ev.OnAdHiddenEvent.Subscribe([self](const std::string&) {
    if (self) self->LoadAds();
  });
  // Rewards are paid by the callers at once; the reward notification grants nothing.
  ev.OnAdReceivedRewardEvent.Subscribe([](const std::string&) {});
  LoadRewardedAd();
}

bool AppLovinAdsManager::isInterstitialLoaded() { return Sdk().IsInterstitialReady(adUnitId); }

// With nothing ready this is just a load request. After a show, the load is skipped if the SDK
// still reports the ad as ready; the hidden event then brings the refill.
void AppLovinAdsManager::ShowInterstitial() {
  if (isInterstitialLoaded()) Sdk().ShowInterstitial(adUnitId);
  LoadInterstitial();
}

void AppLovinAdsManager::LoadInterstitial() {
  if (!isInterstitialLoaded()) Sdk().LoadInterstitial(adUnitId);
}

bool AppLovinAdsManager::isRewardedLoaded() { return Sdk().IsRewardedAdReady(RewardedadUnitId); }

void AppLovinAdsManager::ShowRewardedAd() {
  if (isRewardedLoaded()) Sdk().ShowRewardedAd(RewardedadUnitId);
  LoadRewardedAd();
}

void AppLovinAdsManager::LoadRewardedAd() {
  if (!isRewardedLoaded()) Sdk().LoadRewardedAd(RewardedadUnitId);
}

// Restarts the wait instead of adding a second one: calls at 0 s and 0.4 s give a single reload at
// 1.4 s.
void AppLovinAdsManager::LoadAds() {
  if (LoadingSequence) StopSequence(LoadingSequence);
  LoadingSequence = StartSequence(Reload());
}

engine::Sequence AppLovinAdsManager::Reload() {
  // Unused assets are released before the wait, ahead of the new ads.
  ClearMemory();
  engine::WaitSeconds w{1};
  co_await w;
  if (!isInterstitialLoaded()) LoadInterstitial();
  if (!isRewardedLoaded()) LoadRewardedAd();
  // Set only after the second has passed, so the focus that returns as an ad closes does not open
  // the app-open window. It does not depend on the loads succeeding.
  canShowAppOpen = true;
  // Marks the sequence as finished, so LoadAds does not try to stop it.
  LoadingSequence = 0;
}

void AppLovinAdsManager::AppOpenState(bool status) { canShowAppOpen = status; }

// The window is hidden on losing focus as well as on gaining it. It reopens only on a gain, if
// allowed here and if "Show_Ads" is 1.
void AppLovinAdsManager::OnFocus(bool focus) {
  IH_AdsManager::Instance()->Big->HideInhouseAd();
  if (canShowAppOpen && focus) AddsCalling::Instance()->ShowAppOpenAd();
}

// ---------------------------------------------------------------- banner and MREC

void AppLovinAdsManager::ShowBanner() {
  // Clears the in-house banners too, so none is left beside the network's.
  HideBanner();
  engine::AdNetworkSdk& sdk = Sdk();
  sdk.CreateBanner(bannerAdUnitId, engine::AdViewPosition::TopCenter);
  // ShowBanner can run many times, but the handlers go in once; otherwise a third call would leave
  // three of them, each starting a fallback for a single failed load.
  if (!bannerHandlers_) {
    bannerHandlers_ = true;
    engine::Ref<AppLovinAdsManager> self(this);
    sdk.Banner.OnAdLoadedEvent.Subscribe([](const std::string&) {
      engine::Log::Info("Loaded Banner");
      // The network's banner takes the place of any in-house banner shown by an earlier fallback.
      IH_AdsManager::Instance()->TopBanner->HideInhouseAd();
      IH_AdsManager::Instance()->SmartBanner->HideInhouseAd();
    });
    sdk.Banner.OnAdLoadFailedEvent.Subscribe([self](const std::string&, const std::string& error) {
      engine::Log::Info(error);
      if (self) self->StartSequence(self->BannerFallback());
    });
  }
  sdk.ShowBanner(bannerAdUnitId);
}

engine::Sequence AppLovinAdsManager::BannerFallback() {
  // Real time, so the fallback also appears while the game is paused. Banner is read after the
  // wait, so a change made meanwhile counts.
  engine::WaitRealSeconds w{0.1f};
  co_await w;
  switch (Adds::Instance()->Banner) {
    case Adds::BannerType::TopBanner: IH_AdsManager::Instance()->TopBanner->ShowAd(); break;
    case Adds::BannerType::SmartBanner: IH_AdsManager::Instance()->SmartBanner->ShowAd(); break;
    case Adds::BannerType::None: break;
  }
}

void AppLovinAdsManager::HideBanner() {
  Sdk().HideBanner(bannerAdUnitId);
  // Both are hidden whatever Banner says now, since it may have changed after one was shown.
  IH_AdsManager::Instance()->TopBanner->HideInhouseAd();
  IH_AdsManager::Instance()->SmartBanner->HideInhouseAd();
}

void AppLovinAdsManager::ShowNativeBanner() {
  HideNativeBanner();
  engine::AdNetworkSdk& sdk = Sdk();
  sdk.CreateMRec(mrecAdUnitId, engine::AdViewPosition::CenterLeft);
  if (!mrecHandlers_) {
    mrecHandlers_ = true;
    engine::Ref<AppLovinAdsManager> self(this);
    sdk.MRec.OnAdLoadedEvent.Subscribe([self](const std::string&) {
      if (self) self->Logger("Loaded MREC");
      IH_AdsManager::Instance()->Native->HideInhouseAd();
    });
    sdk.MRec.OnAdLoadFailedEvent.Subscribe([self](const std::string&, const std::string& error) {
      engine::Log::Info(error);
      if (!self) return;
      // ShowNativeBanner sets this to true when it asks for the view, before the load result is
      // known, so a failure has to take it back.
      self->NativeState = false;
      self->StartSequence(self->NativeFallback());
    });
  }
  sdk.ShowMRec(mrecAdUnitId);
  NativeState = true;
}

engine::Sequence AppLovinAdsManager::NativeFallback() {
  engine::WaitRealSeconds w{0.1f};
  co_await w;
  IH_AdsManager::Instance()->Native->ShowAd();
}

void AppLovinAdsManager::HideNativeBanner() {
  Sdk().HideMRec(mrecAdUnitId);
  NativeState = false;
}

void AppLovinAdsManager::Logger(std::string str) {
  // ShowDebug silences only messages sent through here; the handlers that call Log::Info directly
  // print regardless.
  if (ShowDebug) engine::Log::Info(str);
}

void AppLovinAdsManager::ClearMemory() { engine::Engine::Current().assets().UnloadUnused(); }

void AppLovinAdsManager::OpenDebugger() { Sdk().ShowMediationDebugger(); }
