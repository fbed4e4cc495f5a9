/*
 * Turns SDL events into the engine's named axes and buttons in two stages. HandleEvent records
 * held keys, the open gamepad and mouse movement while dragging. Apply combines these with the
 * pad's present state through the bindings in controls_ and passes on only what changed. It also
 * uses up the mouse movement, so a frame's events have to be handled before it.
 */
#include "desktop/input_mapper.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/core/log.h"
#include "platform/input/player_input.h"

namespace desktop {

InputMapper::~InputMapper() {
  if (pad_) SDL_GameControllerClose(pad_);
}

static bool Has(const std::vector<int>& list, int v) { return std::find(list.begin(), list.end(), v) != list.end(); }

// True only for a pause request: the first press of a pause key, not its repeats, or a pause
// button on the pad. The key still counts as held for Apply.
bool InputMapper::HandleEvent(const SDL_Event& e, bool pointerOnUi) {
  switch (e.type) {
    case SDL_CONTROLLERDEVICEADDED:
      if (!pad_) {
        pad_ = SDL_GameControllerOpen(e.cdevice.which);
        if (pad_) engine::Log::Info(std::string("Gamepad connected: ") + SDL_GameControllerName(pad_));
      }
      break;
    case SDL_CONTROLLERDEVICEREMOVED:
      // Here `which` is an instance id, while in the added event it is a device index. Comparing
      // ids keeps the open pad when another one is unplugged.
      if (pad_ && SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad_)) == e.cdevice.which) {
        SDL_GameControllerClose(pad_);
        pad_ = nullptr;
      }
      break;
    case SDL_KEYDOWN:
      keysDown_.insert(e.key.keysym.scancode);
      return !e.key.repeat && Has(controls_.pauseKeys, e.key.keysym.scancode);
    case SDL_KEYUP:
      keysDown_.erase(e.key.keysym.scancode);
      break;
    case SDL_WINDOWEVENT:
      // Keys released while another window has focus never reach us: forget them all.
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        keysDown_.clear();
        dragging_ = false;
      }
      break;
    case SDL_CONTROLLERBUTTONDOWN:
      return Has(controls_.pauseGamepad, e.cbutton.button);
    case SDL_MOUSEBUTTONDOWN:
      // Dragging with the right button, or the left one off the UI, looks around.
      if (e.button.button == SDL_BUTTON_RIGHT || (e.button.button == SDL_BUTTON_LEFT && !pointerOnUi)) dragging_ = true;
      break;
    case SDL_MOUSEBUTTONUP:
      // With both buttons held, letting go of one does not end the drag.
      if (!(SDL_GetMouseState(nullptr, nullptr) & (SDL_BUTTON_LMASK | SDL_BUTTON_RMASK))) dragging_ = false;
      break;
    case SDL_MOUSEMOTION:
      if (dragging_) {
        mouseDx_ += static_cast<float>(e.motion.xrel);
        mouseDy_ += static_cast<float>(e.motion.yrel);
      }
      break;
    default: break;
  }
  return false;
}

void InputMapper::Apply(engine::PlayerInput input) {
  auto anyKey = [&](const std::vector<int>& list) {
    for (int k : list)
      if (keysDown_.count(k)) return true;
    return false;
  };
  for (const AxisBinding& a : controls_.axes) {
    // Keys come first, then the stick, then the mouse, each tried only while the value is still 0.
    // Opposite keys held together cancel out and let the next source in.
    float v = (anyKey(a.positive) ? 1.0f : 0.0f) - (anyKey(a.negative) ? 1.0f : 0.0f);
    if (v == 0 && pad_ && a.gamepadAxis >= 0) {
      float g = SDL_GameControllerGetAxis(pad_, static_cast<SDL_GameControllerAxis>(a.gamepadAxis)) / 32767.0f;
      // Beyond the dead zone the reading is used unscaled: with a zone of 0.2, 0.19 counts as rest
      // and 0.21 gives 0.21.
      if (std::fabs(g) > controls_.gamepadDeadZone) v = a.invert ? -g : g;
    }
    if (v == 0 && a.mouse >= 0) {
      // Screen y grows downwards; "invert" turns it into up-is-positive.
      float m = (a.mouse == 0 ? mouseDx_ : mouseDy_) * controls_.mouseSensitivity;
      v = a.invert ? -m : m;
    }
    // Mouse movement has no bound, and a stick's lowest reading, -32768, divides to just below -1.
    v = std::clamp(v, -1.0f, 1.0f);
    // An axis never touched reads as resting: a scenario's or a control's value set before stays.
    float& last = lastAxis_[a.name];
    if (last != v) {
      input.SetAxis(a.name, v);
      last = v;
    }
  }
  // Cleared only after the loop, because several axes may read the same movement.
  mouseDx_ = mouseDy_ = 0;
  for (const ButtonBinding& b : controls_.buttons) {
    bool down = anyKey(b.keys);
    if (pad_)
      for (int gb : b.gamepad) down = down || SDL_GameControllerGetButton(pad_, static_cast<SDL_GameControllerButton>(gb));
    auto it = lastButton_.find(b.name);
    // A button not seen before is sent only if it is down; after that both presses and releases
    // are sent, once each.
    if (it == lastButton_.end() ? down : it->second != down) input.SetButton(b.name, down);
    lastButton_[b.name] = down;
  }
}

}  // namespace desktop
