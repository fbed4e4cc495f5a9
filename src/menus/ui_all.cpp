/*
 * Backs the main menu's buttons and its coin label. The balance lives in the stored "coins" value
 * and the label is only a copy of it, so whatever changes the value must call Coins afterwards. Ad
 * and analytics calls go through CallOrLog with a label for the log, while play goes on to the
 * level selection scene.
 */
#include "menus/ui_all.h"
#include "core/coins.h"

#include "ads/adds_calling.h"
#include "ads/do_analytics.h"
#include "core/loading.h"
#include "core/service_guard.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/type_builder.h"
#include "platform/device/device.h"
#include "platform/persist/prefs_store.h"
#include "platform/text/format.h"
#include "platform/ui/text.h"

RK_REGISTER(UiAll)

void UiAll::Describe(engine::TypeBuilder<UiAll>& b) {
  b.Field("coinstext", &UiAll::coinstext)
      .Field("coins", &UiAll::coins)
      .Field("pirvacyPolicyLink", &UiAll::pirvacyPolicyLink);
  b.Op("Coins", &UiAll::Coins)
      .Op("Analytics", &UiAll::Analytics)
      .Op("playBtn", &UiAll::playBtn)
      .Op("Ads", &UiAll::Ads)
      .Op("RateUs", &UiAll::RateUs)
      .Op("PrivacyPolicy", &UiAll::PrivacyPolicy)
      .Op("MoreGames", &UiAll::MoreGames)
      .Op("WatchVideo", &UiAll::WatchVideo)
      .Op("RewardedAds", &UiAll::RewardedAds);
}

void UiAll::OnStart() {
  Coins();
  Analytics("Main Menu");
}

// Reads the stored balance afresh each time; the coins field plays no part. coinstext must be set
// before the scene starts, since OnStart calls this.
void UiAll::Coins() {
  coinstext->text = engine::text::Int(engine::Engine::Current().prefs().GetInt("coins"));
}

void UiAll::Analytics(std::string Msg) {
  CallOrLog([&] { DOAnalytics::Instance()->LogScreen(Msg); }, "Analytics");
}

// The ad is requested before the loading screen starts, and nothing here waits for it to finish.
void UiAll::playBtn() {
  Ads();
  Loading::Instance()->LoadingScreen("LevelSelection");
}

void UiAll::Ads() {
  CallOrLog([&] { AddsCalling::Instance()->ShowAds(); }, "No Ads");
}

void UiAll::RateUs() { AddsCalling::Instance()->ShowRating(); }

// An empty link is logged and ignored, so the device is never asked to open an empty address.
void UiAll::PrivacyPolicy() {
  if (pirvacyPolicyLink.empty()) {
    engine::Log::Warning("UiAll on " + gameObject().name() + ": pirvacyPolicyLink is empty, nothing to open");
    return;
  }
  engine::Engine::Current().device().OpenURL(pirvacyPolicyLink);
}

void UiAll::MoreGames() { AddsCalling::Instance()->MoreGames(); }

// The balance is read, raised through AddCoins and written back in one step, then the label is
// refreshed; without that last call it would go on showing the old amount.
void UiAll::WatchVideo(int coin) {
  RewardedAds();
  engine::PrefsStore& prefs = engine::Engine::Current().prefs();
  prefs.SetInt("coins", AddCoins(prefs.GetInt("coins"), coin));
  Coins();
}

void UiAll::RewardedAds() {
  CallOrLog([&] { AddsCalling::Instance()->ShowRewardedAds(); }, "No Rewarded Ads");
}
