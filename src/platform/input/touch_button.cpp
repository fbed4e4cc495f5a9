/*
 * Writes an on-screen control's axis and button into the current engine's VirtualInput and takes
 * them back on release. A timed click presses, then leaves a sequence waiting to release;
 * `clicks_` tells that sequence whether it is still the latest.
 */
#include "platform/input/touch_button.h"

#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/type_builder.h"
#include "platform/input/virtual_input.h"

namespace engine {

RK_REGISTER(TouchButton)

void TouchButton::Describe(TypeBuilder<TouchButton>& b) {
  b.Field("axis", &TouchButton::axis)
      .Field("axisValue", &TouchButton::axisValue)
      .Field("button", &TouchButton::button)
      .Field("clickHoldSeconds", &TouchButton::clickHoldSeconds);
  b.Op("Press", &TouchButton::Press).Op("Release", &TouchButton::Release).Op("Click", &TouchButton::Click);
}

void TouchButton::Press() {
  VirtualInput& in = Engine::Current().input();
  pressed_ = true;
  if (!axis.empty()) in.SetAxis(axis, axisValue);
  if (!button.empty()) in.SetButton(button, true);
}

void TouchButton::Release() {
  // Raised even when nothing is pressed, so a hold still waiting is cancelled in any case.
  ++clicks_;
  if (!pressed_) return;
  pressed_ = false;
  VirtualInput& in = Engine::Current().input();
  // Leave the axis alone if something else has set it since.
  if (!axis.empty() && std::fabs(in.GetAxisRaw(axis) - axisValue) < 1e-6f) in.SetAxis(axis, 0);
  if (!button.empty()) in.SetButton(button, false);
}

void TouchButton::Click() {
  if (clickHoldSeconds <= 0) {
    if (pressed_)
      Release();
    else
      Press();
    return;
  }
  Press();
  uint64_t click = ++clicks_;
  StartSequence(HoldFor(clickHoldSeconds, click));
}

Sequence TouchButton::HoldFor(float seconds, uint64_t click) {
  WaitRealSeconds wait{seconds};
  co_await wait;
  // Clicks at 0 s and 0.3 s get numbers 1 and 2. At 0.5 s the first wakes, finds 2 and does
  // nothing; the second releases at 0.8 s.
  if (clicks_ == click) Release();
}

// Otherwise the axis would stay deflected after the control is gone.
void TouchButton::OnDisable() { Release(); }

}  // namespace engine
