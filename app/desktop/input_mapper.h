#pragma once
// Feeds the virtual axes and buttons from the keyboard, the first gamepad
// and mouse motion, following the player's Controls. It writes an axis or a
// button only when its own reading changes, so on-screen controls that set
// the same names keep working alongside.

#include <map>
#include <set>
#include <string>

#include "desktop/controls.h"

union SDL_Event;
struct _SDL_GameController;

namespace engine {
class PlayerInput;
}

namespace desktop {

class InputMapper {
 public:
  explicit InputMapper(Controls controls) : controls_(std::move(controls)) {}
  ~InputMapper();
  InputMapper(const InputMapper&) = delete;
  InputMapper& operator=(const InputMapper&) = delete;

  // Returns true when the event asks for the pause panel.
  bool HandleEvent(const SDL_Event& e, bool pointerOnUi);
  // Once per frame, before the engine steps.
  void Apply(engine::PlayerInput input);
  const Controls& controls() const { return controls_; }
  // New bindings (edited in the settings), keeping what is held and the open gamepad.
  void SetControls(Controls c) { controls_ = std::move(c); }
  bool hasGamepad() const { return pad_ != nullptr; }

 private:
  Controls controls_;
  _SDL_GameController* pad_ = nullptr;
  float mouseDx_ = 0, mouseDy_ = 0;
  bool dragging_ = false;
  std::set<int> keysDown_;  // scancodes, from the events (the window's own view of the keyboard)
  std::map<std::string, float> lastAxis_;
  std::map<std::string, bool> lastButton_;
};

}  // namespace desktop
