#pragma once
// An on-screen control of the touch-input kit. A UI Button's hooks call its
// operations, so a click in the frontend, a scenario `click` and an
// automated driver all drive the same way: while pressed it holds its axis
// at `axisValue` (and/or holds its virtual button down). The frontend calls
// Press on touch-down and Release on touch-up; a plain click (Click) holds
// for `clickHoldSeconds` of real time, or toggles when that is 0.

#include <string>

#include "platform/core/component.h"

namespace engine {

class TouchButton final : public Behaviour {
 public:
  RK_COMPONENT(TouchButton, Behaviour)

  std::string axis;              // e.g. "Vertical"; empty: none
  float axisValue = 1;           // held while pressed, -1..1
  std::string button;            // e.g. "Handbrake"; empty: none
  float clickHoldSeconds = 0.5f; // real seconds a click holds; 0: a click toggles

  // ---- runtime ----
  bool isPressed() const { return pressed_; }

  void Press();
  void Release();
  void Click();

  void OnDisable() override;

 private:
  Sequence HoldFor(float seconds, uint64_t click);
  bool pressed_ = false;
  uint64_t clicks_ = 0;  // a later click or release cancels an earlier click's hold
};

}  // namespace engine
