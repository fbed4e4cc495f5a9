/*
 * Inline float arithmetic for vectors, with the scalar helpers that the rotation code builds on.
 * Everything works on values and keeps no state. Functions that divide by a length test it first
 * and return a plain answer for tiny input: Normalized a zero vector, ProjectOnPlane the vector
 * unchanged, Angle zero. The vector Lerp extrapolates outside 0..1, while LerpF clamps.
 */
#pragma once
// Small value types for positions, directions and colours. Axes follow the
// component engines the game was written for: left-handed, +Y up, +Z forward.

#include <cmath>

namespace engine {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kDeg2Rad = kPi / 180.0f;
constexpr float kRad2Deg = 180.0f / kPi;

struct Vec2 {
  float x = 0, y = 0;
  constexpr Vec2() = default;
  constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
  constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
  constexpr bool operator==(const Vec2&) const = default;
};

struct Vec3 {
  float x = 0, y = 0, z = 0;
  constexpr Vec3() = default;
  constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

  static constexpr Vec3 Zero() { return {0, 0, 0}; }
  static constexpr Vec3 One() { return {1, 1, 1}; }
  static constexpr Vec3 Up() { return {0, 1, 0}; }
  static constexpr Vec3 Down() { return {0, -1, 0}; }
  static constexpr Vec3 Forward() { return {0, 0, 1}; }
  static constexpr Vec3 Back() { return {0, 0, -1}; }
  static constexpr Vec3 Right() { return {1, 0, 0}; }
  static constexpr Vec3 Left() { return {-1, 0, 0}; }

  constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vec3 operator-() const { return {-x, -y, -z}; }
  constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
  // Does not test for zero; Normalized and MoveTowards check the length before they divide.
  constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
  Vec3& operator+=(Vec3 o) { x += o.x; y += o.y; z += o.z; return *this; }
  Vec3& operator-=(Vec3 o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
  Vec3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
  constexpr bool operator==(const Vec3&) const = default;
  // 0 is x, 1 is y, and any other index gives z.
  float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
  float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }

  float SqrMagnitude() const { return x * x + y * y + z * z; }
  float Magnitude() const { return std::sqrt(SqrMagnitude()); }
  Vec3 Normalized() const {
    float m = Magnitude();
    // Lengths up to 1e-5 give the zero vector, not a unit one, so a caller that needs a direction
    // must check for it, as Quat::LookRotation does.
    return m > 1e-5f ? *this / m : Vec3{};
  }
};

inline constexpr Vec3 operator*(float s, Vec3 v) { return v * s; }
inline float Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
// Order matters: Cross(Up, Forward) is Right, and swapping the arguments gives Left.
inline Vec3 Cross(Vec3 a, Vec3 b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline Vec3 Scale(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
inline float Distance(Vec3 a, Vec3 b) { return (a - b).Magnitude(); }
// t is not clamped: 1.5 goes half the distance past b.
inline Vec3 Lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }
inline Vec3 MoveTowards(Vec3 cur, Vec3 target, float maxDelta) {
  Vec3 d = target - cur;
  float m = d.Magnitude();
  // Returning the target itself avoids overshoot and rounding drift: steps of 3 from 0 towards 10
  // give 3, 6, 9, 10. The zero test guards the division below when maxDelta is negative.
  if (m <= maxDelta || m == 0) return target;
  return cur + d / m * maxDelta;
}
inline Vec3 ProjectOnPlane(Vec3 v, Vec3 n) {
  float sq = Dot(n, n);
  if (sq < 1e-12f) return v;
  // Dividing by the squared length lets n have any length, not just 1.
  return v - n * (Dot(v, n) / sq);
}
// Unsigned angle in degrees between two directions.
inline float Angle(Vec3 a, Vec3 b) {
  // One square root of the product gives both lengths multiplied together.
  float d = std::sqrt(a.SqrMagnitude() * b.SqrMagnitude());
  if (d < 1e-15f) return 0;
  float c = Dot(a, b) / d;
  // Rounding can carry the cosine of parallel vectors just past 1, and acos would then return NaN.
  c = c < -1 ? -1 : (c > 1 ? 1 : c);
  return std::acos(c) * kRad2Deg;
}

// NaN fails both comparisons and comes back as NaN.
inline float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline float Clamp01(float v) { return Clamp(v, 0, 1); }
inline float LerpF(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
inline float MoveTowardsF(float cur, float target, float maxDelta) {
  if (std::fabs(target - cur) <= maxDelta) return target;
  return cur + (target > cur ? maxDelta : -maxDelta);
}
// Equality within a few float steps, as the engines' "approximately".
inline bool Approximately(float a, float b) {
  // The tolerance grows with the larger value, about 0.001 at 1000, and has a floor near 9.5e-7 so
  // that values around zero can still match.
  float m = std::fmax(1e-6f * std::fmax(std::fabs(a), std::fabs(b)), 1.1920929e-7f * 8);
  return std::fabs(b - a) < m;
}

// Opaque white unless set.
struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  constexpr bool operator==(const Color&) const = default;
};

}  // namespace engine
