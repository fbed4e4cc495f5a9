/*
 * Hides both in-house banners on enable and asks AddsCalling for the configured one on disable;
 * the manager and its two banner slots must be set by then.
 */
#include "ads/hide_banner.h"

#include "ads/adds_calling.h"
#include "ads/cross_promo_controller.h"
#include "ads/ih_ads_manager.h"
#include "platform/core/type_builder.h"

RK_REGISTER(HideBanner)

void HideBanner::Describe(engine::TypeBuilder<HideBanner>&) {}

void HideBanner::OnEnable() {
  IH_AdsManager::Instance()->TopBanner->HideInhouseAd();
  IH_AdsManager::Instance()->SmartBanner->HideInhouseAd();
}

void HideBanner::OnDisable() { AddsCalling::Instance()->ShowBanner(); }
