/*
 * Copies the account settings and the device's names into static fields that are read directly, so
 * Use must run before they are read. SdkKey bypasses them and asks the settings on each call.
 */
#include "ads/add_ids.h"

#include "platform/core/engine.h"
#include "platform/device/device.h"
#include "platform/services/services.h"

void AddIds::Use() {
  if (filledRun_ == engine::Engine::RunId()) return;
  filledRun_ = engine::Engine::RunId();
  engine::Engine& e = engine::Engine::Current();
  AppName = e.device().productName;
  Package = e.device().packageName;
  Bundle = 5;
  const engine::Services* s = engine::Services::Find();
  // Without services the ids come from a default AccountConfig and stay so for the run.
  engine::AccountConfig account = s ? s->config().account : engine::AccountConfig{};
  AppLovinInterstitialId = account.interstitialUnitId;
  AppLovinRVId = account.rewardedUnitId;
  AppLovinBannerId = account.bannerUnitId;
  AppLovinNativeBannerId = account.mrecUnitId;
  propertyID = account.propertyId;
}

std::string AddIds::SdkKey() {
  const engine::Services* s = engine::Services::Find();
  return s ? s->config().account.sdkKey : "";
}
