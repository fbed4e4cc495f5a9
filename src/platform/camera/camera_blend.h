#pragma once
// How a camera brain moves from one shot to the next: a curve over a
// number of seconds. Cut is instant; Custom follows `curve`, a list of
// [t, weight] points from (0, 0) to (1, 1), straight between them.

#include <utility>
#include <vector>

#include "platform/core/type_builder_fwd.h"
#include "platform/math/vec.h"

namespace engine {

enum class CameraBlendStyle { Cut, EaseInOut, EaseIn, EaseOut, HardIn, HardOut, Linear, Custom };

struct BlendDefinition {
  RK_RECORD(BlendDefinition)
  CameraBlendStyle style = CameraBlendStyle::EaseInOut;
  float time = 2;  // seconds
  std::vector<Vec2> curve;  // Custom only

  BlendDefinition() = default;
  BlendDefinition(CameraBlendStyle s, float seconds) : style(s), time(seconds) {}

  bool IsCut() const { return style == CameraBlendStyle::Cut || !(time > 0); }
  // Weight of the incoming shot when `share` (0..1) of the time has passed.
  float Weight(float share) const;
  bool operator==(const BlendDefinition&) const = default;
};

}  // namespace engine

RK_ENUM(engine::CameraBlendStyle, {{"Cut", 0}, {"EaseInOut", 1}, {"EaseIn", 2}, {"EaseOut", 3}, {"HardIn", 4},
                                   {"HardOut", 5}, {"Linear", 6}, {"Custom", 7}})
