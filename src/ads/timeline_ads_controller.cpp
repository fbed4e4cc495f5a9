/*
 * Shows the smart banner on enable and hides it on disable, each time only if the configured
 * banner kind is None at that moment; otherwise no slot is touched.
 */
#include "ads/timeline_ads_controller.h"

#include "ads/adds.h"
#include "ads/cross_promo_controller.h"
#include "ads/ih_ads_manager.h"
#include "platform/core/type_builder.h"

RK_REGISTER(TimelineAdsController)

void TimelineAdsController::Describe(engine::TypeBuilder<TimelineAdsController>&) {}

void TimelineAdsController::OnEnable() {
  if (Adds::Instance()->Banner == Adds::BannerType::None) IH_AdsManager::Instance()->SmartBanner->ShowAd();
}

void TimelineAdsController::OnDisable() {
  if (Adds::Instance()->Banner == Adds::BannerType::None) IH_AdsManager::Instance()->SmartBanner->HideInhouseAd();
}
