#pragma once
// Entry point for gameplay and menu analytics events: the name is
// normalised, sent as a screen-view hit, logged as an analytics SDK event
// and written to the engine log. Failures reach the caller, who guards the
// call. Starts the analytics SDK when its scene starts.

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
  void InitCrashlytics();

  // Leading dots, digits and spaces go; spaces become "_"; every run of
  // other characters than ASCII letters, digits and "_" becomes one "_".
  static std::string Filter(const std::string& str);

 private:
  void OnCreate() override;
  void OnStart() override;
};
