/*
 * Turns the elapsed share of a camera blend into the weight of the incoming shot. Weight() settles
 * cuts first, clamps the share, then picks a curve by style.
 */
#include "platform/camera/camera_blend.h"

#include "platform/core/type_builder.h"


namespace engine {

void BlendDefinition::Describe(TypeBuilder<BlendDefinition>& b) {
  b.Field("style", &BlendDefinition::style).Field("time", &BlendDefinition::time).Field("curve", &BlendDefinition::curve);
}

namespace {

// Hermite segment from 0 to 1 with the given end slopes.
float Hermite(float t, float slope0, float slope1) {
  // At t = 0.5 slopes 0, 0 give 0.5; slopes 0, 1 give 0.375; slopes 1, 0 give 0.625.
  float t2 = t * t, t3 = t2 * t;
  return (t3 - 2 * t2 + t) * slope0 + (-2 * t3 + 3 * t2) + (t3 - t2) * slope1;
}

// Needs points in ascending x. Outside their range the end values hold, and no points means
// linear. With (0, 0), (0.5, 0.8), (1, 1), t = 0.75 gives 0.9.
float Piecewise(const std::vector<Vec2>& curve, float t) {
  if (curve.empty()) return t;
  if (t <= curve.front().x) return curve.front().y;
  for (size_t i = 1; i < curve.size(); ++i) {
    const Vec2& a = curve[i - 1];
    const Vec2& b = curve[i];
    if (t <= b.x) return b.x > a.x ? a.y + (b.y - a.y) * (t - a.x) / (b.x - a.x) : b.y;
  }
  return curve.back().y;
}

}  // namespace

float BlendDefinition::Weight(float share) const {
  // Also catches a time of zero or less, whatever the style.
  if (IsCut()) return 1;
  float t = Clamp01(share);
  switch (style) {
    case CameraBlendStyle::Cut: return 1;
    case CameraBlendStyle::Linear: return t;
    case CameraBlendStyle::EaseInOut: return Hermite(t, 0, 0);
    case CameraBlendStyle::EaseIn: return Hermite(t, 0, 1);   // leaves slowly, arrives at full speed
    case CameraBlendStyle::EaseOut: return Hermite(t, 1, 0);  // leaves at full speed, settles in
    case CameraBlendStyle::HardIn: return t * t * t;
    case CameraBlendStyle::HardOut: {
      float u = 1 - t;
      return 1 - u * u * u;
    }
    case CameraBlendStyle::Custom: return Clamp01(Piecewise(curve, t));
  }
  return t;
}

}  // namespace engine
