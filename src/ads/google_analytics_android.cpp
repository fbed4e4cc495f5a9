/*
 * Settles the property and the device fields when the scene starts, then leaves a coroutine
 * running that may replace the property later.
 */
#include "ads/google_analytics_android.h"

#include "ads/add_ids.h"
#include "platform/core/engine.h"
#include "platform/core/type_builder.h"
#include "platform/persist/prefs_store.h"

RK_REGISTER(GoogleAnalytics_Android)

void GoogleAnalytics_Android::Describe(engine::TypeBuilder<GoogleAnalytics_Android>&) {}

void GoogleAnalytics_Android::OnCreate() {
  PlainInstance<GoogleAnalytics_Android>::Claim(this);
}

void GoogleAnalytics_Android::OnStart() {
  if (propertyID.empty()) {
    AddIds::Use();
    propertyID = AddIds::propertyID;
  }
  TakeDeviceFields();
  StartSequence(AmazonProperty());
}

engine::Sequence GoogleAnalytics_Android::AmazonProperty() {
  engine::WaitSeconds w{3};
  co_await w;
  // Replaces the property whatever it was, even one set on the scene object; hits sent during the
  // wait still carry the earlier value.
  if (engine::Engine::Current().prefs().GetInt("AmazonAds") == 1) propertyID = "00-00000000-0";
}
