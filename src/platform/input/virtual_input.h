#pragma once
// Named virtual axes and buttons, fed by the desktop frontend, by scenario
// commands (`axis`, `press`) or by an automated driver, and read by game
// code and the vehicle kit. Axes have a raw value (what was set) and a
// smoothed one that follows it at `sensitivity` units per second, as touch
// sticks do. A press lasts for the next frame.

#include <map>
#include <set>
#include <string>

namespace engine {

class VirtualInput {
 public:
  void SetAxis(const std::string& name, float value);
  float GetAxisRaw(const std::string& name) const;
  float GetAxis(const std::string& name) const;

  // Pressed during the next frame (held down for that frame).
  void Press(const std::string& name);
  // Held by the frontend until released.
  void SetButton(const std::string& name, bool down);
  bool GetButtonDown(const std::string& name) const;  // went down this frame
  bool GetButton(const std::string& name) const;

  void BeginFrame(float unscaledDt);
  void EndFrame();

  float sensitivity = 3.0f;

 private:
  struct Axis {
    float raw = 0;
    float smooth = 0;
  };
  std::map<std::string, Axis, std::less<>> axes_;
  std::set<std::string, std::less<>> queuedPresses_;
  std::set<std::string, std::less<>> held_;
  std::set<std::string, std::less<>> downThisFrame_;
  std::set<std::string, std::less<>> pressedThisFrame_;
  std::set<std::string, std::less<>> heldLastFrame_;
};

}  // namespace engine
