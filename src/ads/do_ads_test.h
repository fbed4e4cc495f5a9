#pragma once
// The ads test panel: buttons that pick the in-house banner kind, swap the
// ad unit ids for the ad network's published test ids, toggle the ad
// manager's diagnostic log, show an in-house window and switch a native-ad
// panel. Button colours show state: green on, red off. "Banner" and
// "ToggleAO" persist; the toggles start off on every scene start.

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace engine {
class Button;
class GameObject;
}  // namespace engine

class DOAdsTest : public engine::Behaviour {
 public:
  RK_COMPONENT(DOAdsTest, engine::Behaviour)

  // The ad network's public sample unit ids.
  static constexpr const char* kTestBannerId = "ca-app-pub-3940256099942544/6300978111";
  static constexpr const char* kTestInterstitialId = "ca-app-pub-3940256099942544/1033173712";
  static constexpr const char* kTestRewardedId = "ca-app-pub-3940256099942544/5224354917";

  engine::Ref<engine::GameObject> NativeAdsController;
  engine::Ref<engine::Button> AppOpenButton;
  engine::Ref<engine::Button> BannerButton;
  engine::Ref<engine::Button> InterstitialButton;
  engine::Ref<engine::Button> RewardedButton;
  engine::Ref<engine::Button> NativeButton;
  engine::Ref<engine::Button> ShowTopBanner;
  engine::Ref<engine::Button> ShowSmartBanner;
  engine::Ref<engine::Button> DisableBanner;

  // ---- runtime state (not saved) ----
  bool NativeAdsControllerState = false;
  bool AdmobLoggerState = false;
  bool BannerState = false;
  bool InterstitialState = false;
  bool RewardedState = false;
  bool NativeState = false;

  void ToggleBanner(int i);
  void CheckBannerStatus();
  void ToggleAppOpenID();
  void CheckAOstatus();
  void ToggleBannerID();
  void ToggleInterstitialID();
  void ToggleRewardedID();
  void ToggleNativeBannerID();
  void ToggleAdmobLogger();
  void ToggleNativeAdsController();
  void ShowInhouse();
  void RateUs();

 private:
  void OnStart() override;
};
