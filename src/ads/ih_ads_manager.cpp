/*
 * Registers the slot references by field name and claims the shared instance on creation, through
 * which the other ad code reaches the slots.
 */
#include "ads/ih_ads_manager.h"

#include "ads/cross_promo_controller.h"
#include "platform/core/type_builder.h"

RK_REGISTER(IH_AdsManager)

void IH_AdsManager::Describe(engine::TypeBuilder<IH_AdsManager>& b) {
  b.Field("Big", &IH_AdsManager::Big)
      .Field("Native", &IH_AdsManager::Native)
      .Field("TopBanner", &IH_AdsManager::TopBanner)
      .Field("SmartBanner", &IH_AdsManager::SmartBanner)
      .Field("InHouseAd", &IH_AdsManager::InHouseAd);
}

void IH_AdsManager::OnCreate() {
  PlainInstance<IH_AdsManager>::Claim(this);
}
