/*
 * Fills the hit fields inherited from MeasurementHitSender when the scene starts; a hit sent
 * before OnStart carries whatever the fields held until then.
 */
#include "ads/google_analytics.h"

#include "ads/add_ids.h"
#include "platform/core/engine.h"
#include "platform/core/type_builder.h"
#include "platform/persist/prefs_store.h"

RK_REGISTER(GoogleAnalytics)

void GoogleAnalytics::Describe(engine::TypeBuilder<GoogleAnalytics>&) {}

void GoogleAnalytics::OnCreate() {
  PlainInstance<GoogleAnalytics>::Claim(this);
}

void GoogleAnalytics::OnStart() {
  AddIds::Use();
  bundleID = AddIds::Package;
  appName = AddIds::AppName;
  // With 1, both fields below keep the values they already had.
  if (engine::Engine::Current().prefs().GetInt("AmazonAds") != 1) {
    propertyID = AddIds::propertyID;
    appVersion = std::to_string(AddIds::Bundle);
  }
  TakeDeviceFields();
}
