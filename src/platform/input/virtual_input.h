#pragma once
// The touch-input kit: named virtual axes and buttons, fed by the desktop
// frontend, by scenario commands (`axis`, `press`), by on-screen
// TouchButtons or by an automated driver, and read by game code and the
// vehicle kit. The names in use: axes "Horizontal", "Vertical" (sticks and
// driving), "Mouse X", "Mouse Y" (look pad); buttons "Jump", "Run", "Horn",
// "Handbrake".
//
// An axis has a raw value (what was set, -1..1) and a smoothed one that
// follows it at `sensitivity` units per second of real time, as touch sticks
// do; "Mouse" axes are look deltas and are never smoothed. A press lasts
// for the next frame; a held button stays down until released.

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class InputTap;

class VirtualInput {
 public:
  void SetAxis(const std::string& name, float value);
  float GetAxisRaw(const std::string& name) const;
  float GetAxis(const std::string& name) const;
  // Every axis back to zero at once (smoothed values included).
  void ResetAxes();

  // Pressed during the next frame (held down for that frame).
  void Press(const std::string& name);
  // Held by the frontend or a TouchButton until released.
  void SetButton(const std::string& name, bool down);
  bool GetButtonDown(const std::string& name) const;  // went down this frame
  bool GetButtonUp(const std::string& name) const;    // came up this frame
  bool GetButton(const std::string& name) const;

  // Axes that have been set, for the frontend's debug overlay.
  std::vector<std::string> AxisNames() const;
  bool HasAxis(std::string_view name) const { return axes_.find(name) != axes_.end(); }
  // Buttons held down now, in name order.
  std::vector<std::string> HeldButtons() const { return {held_.begin(), held_.end()}; }

  void BeginFrame(float unscaledDt);
  void EndFrame();

  float sensitivity = 3.0f;

  // Recording (PlayerInput): who hears the inputs from outside the game, and
  // how deep the delivery of one is right now (what the game logs then is
  // part of the run; what a frontend logs on its own is not).
  InputTap* tap = nullptr;
  int delivering = 0;

 private:
  struct Axis {
    float raw = 0;
    float smooth = 0;
  };
  std::map<std::string, Axis, std::less<>> axes_;
  std::set<std::string, std::less<>> queuedPresses_;
  std::set<std::string, std::less<>> held_;
  std::set<std::string, std::less<>> downThisFrame_;
  std::set<std::string, std::less<>> upThisFrame_;
  std::set<std::string, std::less<>> pressedThisFrame_;
  std::set<std::string, std::less<>> downLastFrame_;  // held or pressed during the last frame
};

}  // namespace engine
