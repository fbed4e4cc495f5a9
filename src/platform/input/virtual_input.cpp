#include "platform/input/virtual_input.h"

#include <algorithm>
#include <cmath>

namespace engine {

void VirtualInput::SetAxis(const std::string& name, float value) { axes_[name].raw = std::clamp(value, -1.0f, 1.0f); }

float VirtualInput::GetAxisRaw(const std::string& name) const {
  auto it = axes_.find(name);
  return it == axes_.end() ? 0.0f : it->second.raw;
}

float VirtualInput::GetAxis(const std::string& name) const {
  auto it = axes_.find(name);
  return it == axes_.end() ? 0.0f : it->second.smooth;
}

void VirtualInput::Press(const std::string& name) { queuedPresses_.insert(name); }

void VirtualInput::SetButton(const std::string& name, bool down) {
  if (down)
    held_.insert(name);
  else
    held_.erase(name);
}

bool VirtualInput::GetButtonDown(const std::string& name) const { return downThisFrame_.count(name) > 0; }

bool VirtualInput::GetButton(const std::string& name) const {
  return held_.count(name) > 0 || pressedThisFrame_.count(name) > 0;
}

void VirtualInput::BeginFrame(float unscaledDt) {
  for (auto& [name, a] : axes_) {
    float step = sensitivity * unscaledDt;
    // Snap through zero when reversing, as touch sticks do.
    if ((a.raw > 0 && a.smooth < 0) || (a.raw < 0 && a.smooth > 0)) a.smooth = 0;
    if (std::fabs(a.raw - a.smooth) <= step)
      a.smooth = a.raw;
    else
      a.smooth += a.raw > a.smooth ? step : -step;
  }
  pressedThisFrame_ = std::move(queuedPresses_);
  queuedPresses_.clear();
  downThisFrame_.clear();
  for (const std::string& p : pressedThisFrame_) downThisFrame_.insert(p);
  for (const std::string& h : held_)
    if (!heldLastFrame_.count(h)) downThisFrame_.insert(h);
}

void VirtualInput::EndFrame() { heldLastFrame_ = held_; }

}  // namespace engine
