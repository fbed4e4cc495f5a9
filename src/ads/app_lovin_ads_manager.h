#pragma once
// The only code that talks to the ad network's SDK: initialises it, keeps
// one interstitial and one rewarded video loaded, shows them for the
// facade, reloads after each show, and decides when regaining focus may
// show the in-house app-open window. Also a network banner and MREC with
// in-house fallbacks (their unit ids are empty in this configuration).
//
// Its handlers hold it by reference, so they fall silent once it is gone;
// each handler set is subscribed once.

#include <string>

#include "core/instance.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace engine {
class AdNetworkSdk;
}

class AppLovinAdsManager : public engine::Behaviour {
 public:
  RK_COMPONENT(AppLovinAdsManager, engine::Behaviour)

  static engine::Ref<AppLovinAdsManager> Instance() { return PlainInstance<AppLovinAdsManager>::Get(); }

  bool ShowDebug = false;  // Logger output; the ads test panel toggles it

  // ---- runtime state (not saved) ----
  bool canShowAppOpen = true;
  engine::SequenceId LoadingSequence = 0;
  std::string bannerAdUnitId;
  std::string adUnitId;
  std::string RewardedadUnitId;
  std::string mrecAdUnitId;
  bool NativeState = false;

  void GetIds();
  void Init();
  bool isInterstitialLoaded();
  void ShowInterstitial();
  void LoadInterstitial();
  bool isRewardedLoaded();
  void ShowRewardedAd();
  void LoadRewardedAd();
  void InitializeInterstitialAds();
  void InitializeRewardedAds();
  void LoadAds();
  void AppOpenState(bool status);
  void ShowBanner();
  void HideBanner();
  void ShowNativeBanner();
  void HideNativeBanner();
  bool NativeStatus() { return NativeState; }
  void Logger(std::string str);
  void ClearMemory();
  void OpenDebugger();

 private:
  void OnCreate() override;
  void OnStart() override;
  void OnFocus(bool focus) override;
  engine::Sequence Reload();
  engine::Sequence BannerFallback();
  engine::Sequence NativeFallback();
  void FullscreenDisplayed();
  static engine::AdNetworkSdk& Sdk();

  bool bannerHandlers_ = false;
  bool mrecHandlers_ = false;
};
