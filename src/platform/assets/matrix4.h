/*
 * A 4x4 float matrix for column vectors: in a * b, b applies first. TRS builds a node's local
 * matrix, products chain such matrices down a tree, and the Transform methods apply the result to
 * points or directions.
 */
#pragma once
// Column-major 4x4 matrices (m[col * 4 + row]), the layout GL uploads as is.
// Used for model node transforms and skinning; the scene itself keeps
// position, rotation and scale.

#include "platform/math/quat.h"
#include "platform/math/vec.h"

namespace engine {

struct Matrix4 {
  float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

  float& at(int row, int col) { return m[col * 4 + row]; }
  float at(int row, int col) const { return m[col * 4 + row]; }

  Matrix4 operator*(const Matrix4& o) const {
    Matrix4 r;
    for (int c = 0; c < 4; ++c)
      for (int row = 0; row < 4; ++row)
        r.m[c * 4 + row] = m[row] * o.m[c * 4] + m[4 + row] * o.m[c * 4 + 1] + m[8 + row] * o.m[c * 4 + 2] +
                           m[12 + row] * o.m[c * 4 + 3];
    return r;
  }

  // Treats the matrix as affine: the bottom row is ignored and nothing is divided by w.
  Vec3 TransformPoint(Vec3 p) const {
    return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
            m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
  }
  // Leaves out the translation, as a direction has no place.
  Vec3 TransformVector(Vec3 v) const {
    return {m[0] * v.x + m[4] * v.y + m[8] * v.z, m[1] * v.x + m[5] * v.y + m[9] * v.z,
            m[2] * v.x + m[6] * v.y + m[10] * v.z};
  }
  Vec3 translation() const { return {m[12], m[13], m[14]}; }

  static Matrix4 TRS(Vec3 t, Quat q, Vec3 s) {
    // The columns are the rotated, scaled axes, so scale applies first and translation last: scale
    // 2 and offset 5 take x = 1 to 7.
    Vec3 ax = q * Vec3{1, 0, 0} * s.x, ay = q * Vec3{0, 1, 0} * s.y, az = q * Vec3{0, 0, 1} * s.z;
    Matrix4 r;
    r.m[0] = ax.x, r.m[1] = ax.y, r.m[2] = ax.z;
    r.m[4] = ay.x, r.m[5] = ay.y, r.m[6] = ay.z;
    r.m[8] = az.x, r.m[9] = az.y, r.m[10] = az.z;
    r.m[12] = t.x, r.m[13] = t.y, r.m[14] = t.z;
    return r;
  }
};

}  // namespace engine
