#pragma once
// Entry point for gameplay and menu analytics events. (Its reporting to the
// analytics services is built with the analytics work; until then a screen
// name reaches nothing.)

#include <string>

#include "core/instance.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"

class DOAnalytics : public engine::Behaviour {
 public:
  RK_COMPONENT(DOAnalytics, engine::Behaviour)

  // Set at creation when empty; never searched for.
  static engine::Ref<DOAnalytics> Instance() { return PlainInstance<DOAnalytics>::Get(); }

  void LogScreen(std::string str);

 private:
  void OnCreate() override;
};
