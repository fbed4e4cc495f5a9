/*
 * Switches ad slots as a panel opens and closes, going through the shared instances of
 * AddsCalling, Adds and IH_AdsManager. The banner kind is read afresh on enable and on disable, so
 * it has to stay the same while the panel is open for the smart banner to be hidden again.
 */
#include "ads/native_ads_controller.h"

#include "ads/adds.h"
#include "ads/adds_calling.h"
#include "ads/cross_promo_controller.h"
#include "ads/ih_ads_manager.h"
#include "platform/core/type_builder.h"

RK_REGISTER(NativeAdsController)

void NativeAdsController::Describe(engine::TypeBuilder<NativeAdsController>&) {}

void NativeAdsController::OnEnable() {
  AddsCalling::Instance()->ShowNativeAd();
  if (Adds::Instance()->Banner == Adds::BannerType::None) {
    IH_AdsManager::Instance()->SmartBanner->ShowAd();
    IH_AdsManager::Instance()->TopBanner->HideInhouseAd();
  }
}

void NativeAdsController::OnDisable() {
  AddsCalling::Instance()->ShowBanner();
  IH_AdsManager::Instance()->Native->HideInhouseAd();
  if (Adds::Instance()->Banner == Adds::BannerType::None) IH_AdsManager::Instance()->SmartBanner->HideInhouseAd();
}
