#pragma once
// Column-major 4x4 matrices for the GL side of the frontend. The scene is
// left-handed (+X right, +Y up, +Z forward); view space keeps that, and the
// projection maps view z in [near, far] to NDC [-1, 1] with w = z.

#include <cmath>

#include "platform/math/quat.h"
#include "platform/math/vec.h"

namespace desktop {

struct Mat4 {
  float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};  // m[col * 4 + row]

  float& at(int row, int col) { return m[col * 4 + row]; }
  float at(int row, int col) const { return m[col * 4 + row]; }

  Mat4 operator*(const Mat4& o) const {
    Mat4 r;
    for (int c = 0; c < 4; ++c)
      for (int row = 0; row < 4; ++row) {
        float s = 0;
        for (int k = 0; k < 4; ++k) s += at(row, k) * o.at(k, c);
        r.at(row, c) = s;
      }
    return r;
  }

  engine::Vec3 TransformPoint(engine::Vec3 p) const {
    float x = at(0, 0) * p.x + at(0, 1) * p.y + at(0, 2) * p.z + at(0, 3);
    float y = at(1, 0) * p.x + at(1, 1) * p.y + at(1, 2) * p.z + at(1, 3);
    float z = at(2, 0) * p.x + at(2, 1) * p.y + at(2, 2) * p.z + at(2, 3);
    float w = at(3, 0) * p.x + at(3, 1) * p.y + at(3, 2) * p.z + at(3, 3);
    return w != 0 ? engine::Vec3{x / w, y / w, z / w} : engine::Vec3{x, y, z};
  }

  // Translation * rotation * scale, as a transform places an object.
  static Mat4 TRS(engine::Vec3 t, engine::Quat q, engine::Vec3 s) {
    engine::Vec3 ax = q * engine::Vec3{1, 0, 0} * s.x;
    engine::Vec3 ay = q * engine::Vec3{0, 1, 0} * s.y;
    engine::Vec3 az = q * engine::Vec3{0, 0, 1} * s.z;
    Mat4 r;
    r.at(0, 0) = ax.x, r.at(1, 0) = ax.y, r.at(2, 0) = ax.z;
    r.at(0, 1) = ay.x, r.at(1, 1) = ay.y, r.at(2, 1) = ay.z;
    r.at(0, 2) = az.x, r.at(1, 2) = az.y, r.at(2, 2) = az.z;
    r.at(0, 3) = t.x, r.at(1, 3) = t.y, r.at(2, 3) = t.z;
    return r;
  }

  // World to view for a camera at `eye` with rotation `q` (no scale).
  static Mat4 View(engine::Vec3 eye, engine::Quat q) {
    engine::Vec3 r = q * engine::Vec3{1, 0, 0};
    engine::Vec3 u = q * engine::Vec3{0, 1, 0};
    engine::Vec3 f = q * engine::Vec3{0, 0, 1};
    Mat4 v;
    v.at(0, 0) = r.x, v.at(0, 1) = r.y, v.at(0, 2) = r.z, v.at(0, 3) = -engine::Dot(r, eye);
    v.at(1, 0) = u.x, v.at(1, 1) = u.y, v.at(1, 2) = u.z, v.at(1, 3) = -engine::Dot(u, eye);
    v.at(2, 0) = f.x, v.at(2, 1) = f.y, v.at(2, 2) = f.z, v.at(2, 3) = -engine::Dot(f, eye);
    return v;
  }

  static Mat4 Perspective(float fovYDegrees, float aspect, float nearZ, float farZ) {
    float f = 1.0f / std::tan(fovYDegrees * engine::kDeg2Rad * 0.5f);
    Mat4 p;
    p.at(0, 0) = f / aspect;
    p.at(1, 1) = f;
    p.at(2, 2) = (farZ + nearZ) / (farZ - nearZ);
    p.at(2, 3) = -2 * farZ * nearZ / (farZ - nearZ);
    p.at(3, 2) = 1;
    p.at(3, 3) = 0;
    return p;
  }
};

}  // namespace desktop
