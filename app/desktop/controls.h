#pragma once
// The player's control mapping: keys and gamepad to the virtual axes and
// buttons the game reads, and the keys that open the pause panel. Read from
// controls.json in the data folder (copied there from assets/config on the
// first run, so a player can edit it); a bad file is reported and the
// defaults are used, leaving the file as it is.

#include <optional>
#include <string>
#include <vector>

namespace desktop {

struct AxisBinding {
  std::string name;
  std::vector<int> negative, positive;  // SDL scancodes
  int gamepadAxis = -1;                 // SDL_GameControllerAxis, -1: none
  int mouse = -1;                       // 0: x motion, 1: y motion, -1: none
  bool invert = false;                  // gamepad and mouse: up is negative on both
};

struct ButtonBinding {
  std::string name;
  std::vector<int> keys;
  std::vector<int> gamepad;  // SDL_GameControllerButton
};

struct Controls {
  std::vector<AxisBinding> axes;
  std::vector<ButtonBinding> buttons;
  std::vector<int> pauseKeys, pauseGamepad;
  float gamepadDeadZone = 0.2f;
  float mouseSensitivity = 0.08f;  // axis units per pixel of motion in one frame

  // Null with `error` set (what and where) for a file that cannot be used.
  static std::optional<Controls> Parse(const std::string& json, std::string* error);
  // The data folder's file, made from the default one when missing.
  static Controls Load(const std::string& dataDir, const std::string& assetsDir);
  // The mapping as controls.json holds it (what Parse reads back).
  std::string ToJson() const;
  // Writes the data folder's controls.json atomically; false (and logged) when that failed.
  bool Save(const std::string& dataDir) const;
};

}  // namespace desktop
