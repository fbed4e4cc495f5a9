/*
 * Drives the ads test panel, where each press changes a setting and usually repaints its button.
 * The banner kind and the app-open switch live in the preferences and are read back on start; the
 * other toggles live in this component's flags. The id toggles write straight into the static
 * fields of AddIds, so a change is visible to all code that reads those fields afterwards.
 */
#include "ads/do_ads_test.h"

#include "ads/add_ids.h"
#include "ads/adds.h"
#include "ads/app_lovin_ads_manager.h"
#include "ads/cross_promo_controller.h"
#include "ads/ih_ads_manager.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/type_builder.h"
#include "platform/persist/prefs_store.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"

RK_REGISTER(DOAdsTest)

void DOAdsTest::Describe(engine::TypeBuilder<DOAdsTest>& b) {
  b.Field("NativeAdsController", &DOAdsTest::NativeAdsController)
      .Field("AppOpenButton", &DOAdsTest::AppOpenButton)
      .Field("BannerButton", &DOAdsTest::BannerButton)
      .Field("InterstitialButton", &DOAdsTest::InterstitialButton)
      .Field("RewardedButton", &DOAdsTest::RewardedButton)
      .Field("NativeButton", &DOAdsTest::NativeButton)
      .Field("ShowTopBanner", &DOAdsTest::ShowTopBanner)
      .Field("ShowSmartBanner", &DOAdsTest::ShowSmartBanner)
      .Field("DisableBanner", &DOAdsTest::DisableBanner)
      .Field("NativeAdsControllerState", &DOAdsTest::NativeAdsControllerState)
      .Field("AdmobLoggerState", &DOAdsTest::AdmobLoggerState)
      .Field("BannerState", &DOAdsTest::BannerState)
      .Field("InterstitialState", &DOAdsTest::InterstitialState)
      .Field("RewardedState", &DOAdsTest::RewardedState)
      .Field("NativeState", &DOAdsTest::NativeState);
  b.Op("ToggleBanner", &DOAdsTest::ToggleBanner)
      .Op("CheckBannerStatus", &DOAdsTest::CheckBannerStatus)
      .Op("ToggleAppOpenID", &DOAdsTest::ToggleAppOpenID)
      .Op("CheckAOstatus", &DOAdsTest::CheckAOstatus)
      .Op("ToggleBannerID", &DOAdsTest::ToggleBannerID)
      .Op("ToggleInterstitialID", &DOAdsTest::ToggleInterstitialID)
      .Op("ToggleRewardedID", &DOAdsTest::ToggleRewardedID)
      .Op("ToggleNativeBannerID", &DOAdsTest::ToggleNativeBannerID)
      .Op("ToggleAdmobLogger", &DOAdsTest::ToggleAdmobLogger)
      .Op("ToggleNativeAdsController", &DOAdsTest::ToggleNativeAdsController)
      .Op("ShowInhouse", &DOAdsTest::ShowInhouse)
      .Op("RateUs", &DOAdsTest::RateUs);
}

namespace {

const engine::Color kOn{0.2f, 0.75f, 0.3f, 1};
const engine::Color kOff{0.85f, 0.2f, 0.2f, 1};

// The button must be assigned and have an Image on its own object; neither is checked here.
void Paint(const engine::Ref<engine::Button>& b, bool on) {
  b->gameObject().GetComponent<engine::Image>()->color = on ? kOn : kOff;
}

// Flips a toggle and swaps the id it stands for.
void Swap(bool& state, const engine::Ref<engine::Button>& button, std::string& id, const char* testId) {
  state = !state;
  Paint(button, state);
  // Both states write a fixed value. The id held before the first press is not saved, so switching
  // off does not bring it back.
  id = state ? testId : "";
}

}  // namespace

// Only the persisted settings are repainted. The id toggle buttons keep their scene colours until
// they are first pressed.
void DOAdsTest::OnStart() {
  CheckAOstatus();
  CheckBannerStatus();
}

void DOAdsTest::ToggleBanner(int i) {
  // Saved first, because CheckBannerStatus works from the stored value alone.
  engine::Engine::Current().prefs().SetInt("Banner", i);
  CheckBannerStatus();
}

void DOAdsTest::CheckBannerStatus() {
  int banner = engine::Engine::Current().prefs().GetInt("Banner");
  // banner indexes kinds below, so it must be 0, 1 or 2; other values leave the colours and the
  // kind as they were. A stored 2 paints ShowSmartBanner green, the other two red, and selects
  // SmartBanner.
  if (banner < 0 || banner > 2) return;
  Paint(ShowTopBanner, banner == 1);
  Paint(ShowSmartBanner, banner == 2);
  Paint(DisableBanner, banner == 0);
  static const Adds::BannerType kinds[] = {Adds::BannerType::None, Adds::BannerType::TopBanner,
                                           Adds::BannerType::SmartBanner};
  Adds::Instance()->Banner = kinds[banner];
}

void DOAdsTest::ToggleAppOpenID() {
  engine::PrefsStore& prefs = engine::Engine::Current().prefs();
  int next = prefs.GetInt("ToggleAO") == 1 ? 0 : 1;
  prefs.SetInt("ToggleAO", next);
  // Red while the toggle is on, green while off.
  Paint(AppOpenButton, next == 0);
}

// Follows the toggle's colour rule from the stored value: 1 gives red, anything else green.
void DOAdsTest::CheckAOstatus() { Paint(AppOpenButton, engine::Engine::Current().prefs().GetInt("ToggleAO") != 1); }

void DOAdsTest::ToggleBannerID() {
  AddIds::Use();
  Swap(BannerState, BannerButton, AddIds::AppLovinBannerId, kTestBannerId);
}

void DOAdsTest::ToggleInterstitialID() {
  AddIds::Use();
  Swap(InterstitialState, InterstitialButton, AddIds::AppLovinInterstitialId, kTestInterstitialId);
}

void DOAdsTest::ToggleRewardedID() {
  AddIds::Use();
  Swap(RewardedState, RewardedButton, AddIds::AppLovinRVId, kTestRewardedId);
}

void DOAdsTest::ToggleNativeBannerID() {
  AddIds::Use();
  // Shares the banner test id, but has its own flag and button, so it switches independently of
  // ToggleBannerID.
  Swap(NativeState, NativeButton, AddIds::AppLovinNativeBannerId, kTestBannerId);
}

void DOAdsTest::ToggleAdmobLogger() {
  AdmobLoggerState = !AdmobLoggerState;
  // Copies the panel's flag instead of inverting the manager's, so the two agree after each press.
  AppLovinAdsManager::Instance()->ShowDebug = AdmobLoggerState;
}

void DOAdsTest::ToggleNativeAdsController() {
  // The flag starts false, so the first press activates the object whatever its state in the
  // scene.
  NativeAdsControllerState = !NativeAdsControllerState;
  NativeAdsController->SetActive(NativeAdsControllerState);
}

// Goes straight to the SmartBanner slot, whichever banner kind is selected.
void DOAdsTest::ShowInhouse() { IH_AdsManager::Instance()->SmartBanner->ShowAd(); }

// Rating through this panel addresses another platform's store: nothing to do here.
void DOAdsTest::RateUs() {}
