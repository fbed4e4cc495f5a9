#pragma once
// Mouse clicks on the UI, acting as touches: a button is pressed when the
// pointer goes down and comes up over the same button (as a tap), a slider
// follows the pointer while it is held over it. Presses go through
// Button::Press, which refuses hidden, disabled, non-interactable or locked
// buttons. An on-screen driving control (TouchButton) is held from pointer
// down to pointer up instead, and its Button's click hooks do not run.

#include "desktop/ui_layout.h"
#include "platform/core/ref.h"
#include "platform/input/touch_button.h"
#include "platform/ui/button.h"
#include "platform/ui/slider.h"

namespace desktop {

class UiPointer {
 public:
  // Positions in window pixels; the window size lays the UI out.
  void Down(const engine::SceneManager& scenes, engine::Vec2 p, float windowWidth, float windowHeight);
  void Move(const engine::SceneManager& scenes, engine::Vec2 p, float windowWidth, float windowHeight);
  // Returns whether a button was pressed.
  bool Up(const engine::SceneManager& scenes, engine::Vec2 p, float windowWidth, float windowHeight);

  // The window lost the pointer (focus went elsewhere): let go of everything without a click.
  void Cancel();

  // Whether the pointer went down on the UI (then it does not also steer the camera).
  bool capturedByUi() const { return overUi_; }

 private:
  void Drag(const UiItem& where, engine::Vec2 p);

  engine::Ref<engine::Button> pressed_;
  engine::Ref<engine::Slider> dragging_;
  engine::Ref<engine::TouchButton> holding_;
  bool overUi_ = false;
};

}  // namespace desktop
