/*
 * Gathers axis values, held buttons and presses as they arrive, and turns them into one frame's
 * state in BeginFrame. Raw axes and held buttons can be read at once; smoothing, queued presses
 * and the down and up edges wait for the next BeginFrame, so it has to run before the game reads
 * them.
 */
#include "platform/input/virtual_input.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
bool IsLookAxis(const std::string& name) { return name.rfind("Mouse", 0) == 0; }
}  // namespace

void VirtualInput::SetAxis(const std::string& name, float value) {
  Axis& a = axes_[name];
  a.raw = std::clamp(value, -1.0f, 1.0f);
  if (IsLookAxis(name)) a.smooth = a.raw;
}

float VirtualInput::GetAxisRaw(const std::string& name) const {
  auto it = axes_.find(name);
  return it == axes_.end() ? 0.0f : it->second.raw;
}

float VirtualInput::GetAxis(const std::string& name) const {
  auto it = axes_.find(name);
  return it == axes_.end() ? 0.0f : it->second.smooth;
}

void VirtualInput::ResetAxes() {
  for (auto& [name, a] : axes_) a = Axis{};
}

void VirtualInput::Press(const std::string& name) { queuedPresses_.insert(name); }

void VirtualInput::SetButton(const std::string& name, bool down) {
  if (down)
    held_.insert(name);
  else
    held_.erase(name);
}

bool VirtualInput::GetButtonDown(const std::string& name) const { return downThisFrame_.count(name) > 0; }
bool VirtualInput::GetButtonUp(const std::string& name) const { return upThisFrame_.count(name) > 0; }

bool VirtualInput::GetButton(const std::string& name) const {
  return held_.count(name) > 0 || pressedThisFrame_.count(name) > 0;
}

std::vector<std::string> VirtualInput::AxisNames() const {
  std::vector<std::string> out;
  for (const auto& [name, a] : axes_) out.push_back(name);
  return out;
}

void VirtualInput::BeginFrame(float unscaledDt) {
  for (auto& [name, a] : axes_) {
    if (IsLookAxis(name)) {
      a.smooth = a.raw;
      continue;
    }
    // At sensitivity 3 and a 0.02 s frame the step is 0.06, so going from 0 to 1 takes 17 frames,
    // the last one landing exactly.
    float step = sensitivity * unscaledDt;
    // Snap through zero when reversing, as touch sticks do.
    if ((a.raw > 0 && a.smooth < 0) || (a.raw < 0 && a.smooth > 0)) a.smooth = 0;
    if (std::fabs(a.raw - a.smooth) <= step)
      a.smooth = a.raw;
    else
      a.smooth += a.raw > a.smooth ? step : -step;
  }
  pressedThisFrame_ = std::move(queuedPresses_);
  // A moved-from set is left in an unspecified state, so it is emptied explicitly.
  queuedPresses_.clear();
  downThisFrame_.clear();
  upThisFrame_.clear();
  std::set<std::string, std::less<>> downNow = held_;
  downNow.insert(pressedThisFrame_.begin(), pressedThisFrame_.end());
  // A fresh press counts as going down even if the button was down last frame, with no up in
  // between.
  for (const std::string& d : downNow)
    if (!downLastFrame_.count(d) || pressedThisFrame_.count(d)) downThisFrame_.insert(d);
  for (const std::string& d : downLastFrame_)
    if (!downNow.count(d)) upThisFrame_.insert(d);
  // Replaced only after both edge loops have compared against it. A single press thus gives down
  // in one frame and up in the next.
  downLastFrame_ = std::move(downNow);
}

void VirtualInput::EndFrame() {}

}  // namespace engine
