#pragma once
// The measurement-hit sender of the game's own events (through DOAnalytics)
// and of the ad code's outcome reports. Its fields come from AddIds when the
// scene starts; a build for the other app store ("AmazonAds" 1) sends no
// property id and no version.

#include "ads/measurement_hit_sender.h"
#include "core/instance.h"
#include "platform/core/ref.h"

class GoogleAnalytics final : public MeasurementHitSender {
 public:
  RK_COMPONENT(GoogleAnalytics, MeasurementHitSender)

  // Set at creation when empty.
  static engine::Ref<GoogleAnalytics> Instance() { return PlainInstance<GoogleAnalytics>::Get(); }

 private:
  void OnCreate() override;
  void OnStart() override;
};
