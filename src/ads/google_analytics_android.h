#pragma once
// The measurement-hit sender of the cross-promotion slots. Its identity
// fields are set on the scene object; an empty propertyID takes the
// property from the settings. A build for the other app store ("AmazonAds"
// 1) switches to a dummy property three seconds after the scene starts.

#include "ads/measurement_hit_sender.h"
#include "core/instance.h"
#include "platform/core/ref.h"

class GoogleAnalytics_Android final : public MeasurementHitSender {
 public:
  RK_COMPONENT(GoogleAnalytics_Android, MeasurementHitSender)

  static engine::Ref<GoogleAnalytics_Android> Instance() { return PlainInstance<GoogleAnalytics_Android>::Get(); }

 private:
  void OnCreate() override;
  void OnStart() override;
  engine::Sequence AmazonProperty();
};
