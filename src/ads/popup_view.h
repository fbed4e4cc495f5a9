#pragma once
// The rate-us prompt: from the second start of its scene on an install, a
// native rate dialog three seconds after the scene starts; and once per
// run, a message box when the device has no internet connection.

#include <cstdint>

#include "platform/core/component.h"
#include "platform/services/sdk_event.h"

namespace engine {
enum class RateResult;
}

class PopupView : public engine::Behaviour {
 public:
  RK_COMPONENT(PopupView, engine::Behaviour)

  // Shared by every PopupView; cleared once the no-internet box was shown.
  static bool internet();

  void ShowRNow();
  void OnRatePopUp();
  void OnMessagePopUp();

 private:
  void OnEnable() override;
  void OnDisable() override;
  void OnStart() override;
  void OnFrame() override;
  engine::Sequence ShowLater();
  void OnRateComplete(engine::RateResult result);
  void OnDialogComplete(bool yes);
  void OnMessageComplete();

  static inline bool internet_ = true;
  static inline uint64_t run_ = 0;
  uint64_t rateSub_ = 0, dialogSub_ = 0, messageSub_ = 0;
};
