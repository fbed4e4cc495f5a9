/*
 * Builds unit quaternions from angles, axes and directions, blends them and takes them apart
 * again. Angles are degrees at the interface and radians inside. Where a direction or length
 * vanishes, the code falls back to the identity or a substitute axis before it would divide by
 * nearly zero.
 */
#include "platform/math/quat.h"

#include <cmath>

namespace engine {

Quat Quat::AngleAxis(float degrees, Vec3 axis) {
  Vec3 n = axis.Normalized();
  // A quaternion holds half the angle: 90 degrees about up gives y = w = 0.7071.
  float half = degrees * kDeg2Rad * 0.5f;
  float s = std::sin(half);
  return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

Quat Quat::Euler(float ex, float ey, float ez) {
  return AngleAxis(ey, Vec3::Up()) * AngleAxis(ex, Vec3::Right()) * AngleAxis(ez, Vec3::Forward());
}

Quat Quat::Normalized() const {
  float m = std::sqrt(x * x + y * y + z * z + w * w);
  if (m < 1e-12f) return Identity();
  return {x / m, y / m, z / m, w / m};
}

// fmod keeps the sign, so -90 becomes 270. A tiny negative angle plus 360 can round to 360 itself,
// which the last test turns into 0.
static float Wrap360(float a) {
  a = std::fmod(a, 360.0f);
  if (a < 0) a += 360.0f;
  if (a >= 360.0f) a -= 360.0f;
  return a;
}

Vec3 Quat::EulerAngles() const {
  // Inverse of Euler(): rotation matrix R = Ry * Rx * Rz.
  // m12 = -sin(x) gives the pitch directly.
  Quat q = Normalized();
  float m12 = 2.0f * (q.y * q.z - q.w * q.x);
  float sx = -m12;
  sx = Clamp(sx, -1.0f, 1.0f);
  float ax, ay, az;
  // Beyond about 89.7 degrees of pitch, m02 and m22 both come near zero and atan2 would return
  // noise.
  if (std::fabs(sx) < 0.99999f) {
    ax = std::asin(sx);
    float m02 = 2.0f * (q.x * q.z + q.w * q.y);
    float m22 = 1.0f - 2.0f * (q.x * q.x + q.y * q.y);
    float m10 = 2.0f * (q.x * q.y + q.w * q.z);
    float m11 = 1.0f - 2.0f * (q.x * q.x + q.z * q.z);
    ay = std::atan2(m02, m22);
    az = std::atan2(m10, m11);
  } else {
    // Gimbal lock: fold the roll into the yaw.
    ax = sx > 0 ? kPi / 2 : -kPi / 2;
    float m01 = 2.0f * (q.x * q.y - q.w * q.z);
    float m00 = 1.0f - 2.0f * (q.y * q.y + q.z * q.z);
    // Yaw and roll now turn about the same line, so only their combination can be recovered:
    // Euler(90, 30, 10) comes back as (90, 20, 0).
    ay = std::atan2(m01 * (sx > 0 ? 1.0f : -1.0f), m00);
    az = 0;
  }
  return {Wrap360(ax * kRad2Deg), Wrap360(ay * kRad2Deg), Wrap360(az * kRad2Deg)};
}

Quat Quat::LookRotation(Vec3 forward, Vec3 up) {
  Vec3 f = forward.Normalized();
  if (f.SqrMagnitude() < 1e-12f) return Identity();
  Vec3 r = Cross(up, f);
  if (r.SqrMagnitude() < 1e-12f) {
    // Forward parallel to up: any right axis will do.
    r = Cross(Vec3::Forward(), f);
    if (r.SqrMagnitude() < 1e-12f) r = Vec3::Right();
  }
  r = r.Normalized();
  // Recomputed, so the `up` passed in need not be perpendicular to `forward`.
  Vec3 u = Cross(f, r);
  // Columns of the rotation matrix are r, u, f.
  float m00 = r.x, m01 = u.x, m02 = f.x;
  float m10 = r.y, m11 = u.y, m12 = f.y;
  float m20 = r.z, m21 = u.z, m22 = f.z;
  float trace = m00 + m11 + m22;
  Quat q;
  // Each branch divides by a component that is well away from zero. A half turn about up has w = 0
  // and trace -1, and takes the m11 branch with s = 4 and y = 1.
  if (trace > 0) {
    float s = std::sqrt(trace + 1.0f) * 2;
    q.w = 0.25f * s;
    q.x = (m21 - m12) / s;
    q.y = (m02 - m20) / s;
    q.z = (m10 - m01) / s;
  } else if (m00 > m11 && m00 > m22) {
    float s = std::sqrt(1.0f + m00 - m11 - m22) * 2;
    q.w = (m21 - m12) / s;
    q.x = 0.25f * s;
    q.y = (m01 + m10) / s;
    q.z = (m02 + m20) / s;
  } else if (m11 > m22) {
    float s = std::sqrt(1.0f + m11 - m00 - m22) * 2;
    q.w = (m02 - m20) / s;
    q.x = (m01 + m10) / s;
    q.y = 0.25f * s;
    q.z = (m12 + m21) / s;
  } else {
    float s = std::sqrt(1.0f + m22 - m00 - m11) * 2;
    q.w = (m10 - m01) / s;
    q.x = (m02 + m20) / s;
    q.y = (m12 + m21) / s;
    q.z = 0.25f * s;
  }
  return q.Normalized();
}

Quat Quat::FromToRotation(Vec3 from, Vec3 to) {
  Vec3 a = from.Normalized(), b = to.Normalized();
  float d = Dot(a, b);
  if (d > 0.999999f) return Identity();
  // Opposite directions have a zero cross product, so any perpendicular axis serves; Up steps in
  // when `a` lies along Right.
  if (d < -0.999999f) {
    Vec3 axis = Cross(Vec3::Right(), a);
    if (axis.SqrMagnitude() < 1e-6f) axis = Cross(Vec3::Up(), a);
    return AngleAxis(180.0f, axis);
  }
  Vec3 c = Cross(a, b);
  // Cross product and 1 + d are in the ratio of the half angle's sine and cosine, so normalizing
  // is enough without trigonometry. At 90 degrees both parts have length 1.
  Quat q{c.x, c.y, c.z, 1.0f + d};
  return q.Normalized();
}

Quat Quat::Slerp(Quat a, Quat b, float t) {
  t = Clamp01(t);
  float cosom = Dot(a, b);
  // q and -q are the same rotation; flipping one takes the shorter way round.
  if (cosom < 0) {
    cosom = -cosom;
    b = {-b.x, -b.y, -b.z, -b.w};
  }
  float s0, s1;
  // For nearly equal rotations sin(omega) goes to zero, so plain linear weights replace the
  // division.
  if (1.0f - cosom > 1e-6f) {
    float omega = std::acos(Clamp(cosom, -1.0f, 1.0f));
    float sinom = std::sin(omega);
    s0 = std::sin((1 - t) * omega) / sinom;
    s1 = std::sin(t * omega) / sinom;
  } else {
    s0 = 1 - t;
    s1 = t;
  }
  return Quat{s0 * a.x + s1 * b.x, s0 * a.y + s1 * b.y, s0 * a.z + s1 * b.z, s0 * a.w + s1 * b.w}.Normalized();
}

float AngleBetween(Quat a, Quat b) {
  // The absolute value treats q and -q as equal, which keeps the result within 0 to 180. Rounding
  // can push the dot product past 1, where acos gives NaN.
  float d = std::fabs(Dot(a.Normalized(), b.Normalized()));
  d = d > 1 ? 1 : d;
  return 2.0f * std::acos(d) * kRad2Deg;
}

}  // namespace engine
