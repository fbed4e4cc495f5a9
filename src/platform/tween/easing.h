/*
 * Names the easing curves and declares the function that bends a tween's linear progress through
 * one of them.
 */
#pragma once

#include "platform/core/type_builder_fwd.h"
// The standard easing curves, mapping 0..1 to 0..1 (back curves overshoot).

namespace engine {

enum class Ease {
  Linear,
  InSine, OutSine, InOutSine,
  InQuad, OutQuad, InOutQuad,
  InCubic, OutCubic, InOutCubic,
  InBack, OutBack, InOutBack,
  InElastic, OutElastic,
  OutBounce,
};

float Evaluate(Ease ease, float t);

}  // namespace engine

// Each number is the enumerator's position in Ease, so a curve inserted mid-list shifts the ones
// after it here too.
RK_ENUM(engine::Ease, {{"Linear", 0}, {"InSine", 1}, {"OutSine", 2}, {"InOutSine", 3}, {"InQuad", 4}, {"OutQuad", 5},
                       {"InOutQuad", 6}, {"InCubic", 7}, {"OutCubic", 8}, {"InOutCubic", 9}, {"InBack", 10},
                       {"OutBack", 11}, {"InOutBack", 12}, {"InElastic", 13}, {"OutElastic", 14}, {"OutBounce", 15}})
