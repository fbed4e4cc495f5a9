#include "desktop/world_geometry.h"

#include <cmath>

#include "platform/core/game_object.h"
#include "platform/particles/particle_system.h"
#include "platform/render/line_renderer.h"

namespace desktop {

using engine::Color;
using engine::Vec3;

namespace {

Color Tint(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

Color LerpColor(Color a, Color b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

void Triangle(std::vector<WorldVertex>& out, Vec3 a, Vec3 b, Vec3 c, Color ca, Color cb, Color cc) {
  out.push_back({a.x, a.y, a.z, ca.r, ca.g, ca.b, ca.a});
  out.push_back({b.x, b.y, b.z, cb.r, cb.g, cb.b, cb.a});
  out.push_back({c.x, c.y, c.z, cc.r, cc.g, cc.b, cc.a});
}

}  // namespace

void AppendLine(const engine::LineRenderer& line, Vec3 eye, std::vector<WorldVertex>& out) {
  int n = line.positionCount();
  if (n < 2) return;
  std::vector<Vec3> p(n);
  for (int i = 0; i < n; ++i) p[i] = line.WorldPosition(i);
  if (line.loop) p.push_back(p.front());
  n = static_cast<int>(p.size());

  std::vector<float> along(n, 0);
  for (int i = 1; i < n; ++i) along[i] = along[i - 1] + engine::Distance(p[i - 1], p[i]);
  float total = along.back() > 0 ? along.back() : 1;
  Color tint = line.material ? line.material->color : Color{};
  Vec3 facing = line.transform().forward();

  std::vector<Vec3> left(n), right(n);
  std::vector<Color> colour(n);
  for (int i = 0; i < n; ++i) {
    // The direction at a corner is the mean of its two segments, so joints do not gape.
    Vec3 dir = (p[std::min(i + 1, n - 1)] - p[std::max(i - 1, 0)]).Normalized();
    Vec3 normal = line.alignment == engine::LineAlignment::TransformZ ? facing : (eye - p[i]).Normalized();
    Vec3 side = engine::Cross(normal, dir).Normalized();
    float t = along[i] / total;
    float half = 0.5f * (line.startWidth + (line.endWidth - line.startWidth) * t);
    left[i] = p[i] - side * half;
    right[i] = p[i] + side * half;
    colour[i] = Tint(LerpColor(line.startColor, line.endColor, t), tint);
  }
  for (int i = 0; i + 1 < n; ++i) {
    if (along[i + 1] - along[i] <= 0) continue;  // repeated points add nothing
    Triangle(out, left[i], right[i], right[i + 1], colour[i], colour[i], colour[i + 1]);
    Triangle(out, left[i], right[i + 1], left[i + 1], colour[i], colour[i + 1], colour[i + 1]);
  }
}

void AppendParticles(const engine::ParticleSystem& ps, Vec3 right, Vec3 up, std::vector<WorldVertex>& out) {
  // A soft disc: opaque at the centre, clear at the rim, so puffs of dust look round.
  constexpr int kRim = 8;
  Color tint = ps.material ? ps.material->color : Color{};
  for (const engine::Particle& q : ps.particles()) {
    Color c = Tint(q.color, tint);
    Color rim = c;
    rim.a = 0;
    float r = q.size * 0.5f;
    for (int k = 0; k < kRim; ++k) {
      float a0 = 2 * engine::kPi * k / kRim, a1 = 2 * engine::kPi * (k + 1) / kRim;
      Vec3 p0 = q.position + (right * std::cos(a0) + up * std::sin(a0)) * r;
      Vec3 p1 = q.position + (right * std::cos(a1) + up * std::sin(a1)) * r;
      Triangle(out, q.position, p0, p1, c, rim, rim);
    }
  }
}

}  // namespace desktop
