#pragma once
// Runs the start-up sequence of the ad services when its scene starts: the
// screen never sleeps, its object survives scene loads (the other services
// sit on it or below it), "Show_Ads" is switched on when due, the in-house
// app-open window is asked for after 7 s and the in-house banner 2 s later.
// Holds which in-house banner kind ShowBanner uses.

#include "core/instance.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/core/type_builder_fwd.h"

class Adds : public engine::Behaviour {
 public:
  RK_COMPONENT(Adds, engine::Behaviour)

  enum class BannerType { TopBanner = 0, SmartBanner = 1, None = 2 };

  static engine::Ref<Adds> Instance() { return PlainInstance<Adds>::Get(); }

  BannerType Banner = BannerType::None;  // overwritten by the ads test panel

 private:
  void OnCreate() override;
  void OnStart() override;
  engine::Sequence StartUp();
};

RK_ENUM(Adds::BannerType, {{"TopBanner", 0}, {"SmartBanner", 1}, {"None", 2}})
