#pragma once

#include "platform/core/component.h"
#include "platform/core/hook_list.h"

namespace engine {

class Slider final : public Behaviour {
 public:
  RK_COMPONENT(Slider, Behaviour)

  float minValue = 0;
  float maxValue = 1;
  bool wholeNumbers = false;
  bool interactable = true;
  HookList onValueChanged;

  float value() const { return value_; }
  // Clamped to the range (and rounded with wholeNumbers); runs onValueChanged when it changes.
  void setValue(float v);
  void setMinValue(float v);
  void setMaxValue(float v);
  float normalizedValue() const;

 private:
  void OnCreate() override { value_ = Clamp(value_); }
  // Scene data may list the value before the range; it is clamped once created.
  void setValueUnclamped(float v) { value_ = v; }
  float Clamp(float v) const;
  float value_ = 0;
};

}  // namespace engine
