#include "desktop/world_geometry.h"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/particles/particle_system.h"
#include "platform/physics/collider.h"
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

// Clear of the vehicle by this much; the ribbon then fades in over kFadeIn.
constexpr float kClearance = 0.5f, kFadeIn = 1.5f;
// How much of a two-tone ribbon's width its core takes.
constexpr float kCoreShare = 0.55f;

// Drops the front of `p` that lies under the footprint, so the line starts
// where it first leaves it. Returns the length cut off, or -1 when the line
// never leaves the footprint.
float LeaveFootprint(std::vector<Vec3>& p, const Footprint& f) {
  if (p.empty() || !f.Contains(p.front(), kClearance)) return 0;
  float cut = 0;
  for (size_t i = 0; i + 1 < p.size(); ++i) {
    if (f.Contains(p[i + 1], kClearance)) {
      cut += engine::Distance(p[i], p[i + 1]);
      continue;
    }
    float in = 0, outside = 1;  // the crossing lies between these fractions of the segment
    for (int k = 0; k < 24; ++k) {
      float mid = 0.5f * (in + outside);
      (f.Contains(engine::Lerp(p[i], p[i + 1], mid), kClearance) ? in : outside) = mid;
    }
    Vec3 exit = engine::Lerp(p[i], p[i + 1], outside);
    cut += engine::Distance(p[i], exit);
    p.erase(p.begin(), p.begin() + static_cast<long>(i));
    p.front() = exit;
    return cut;
  }
  return -1;
}

}  // namespace

Footprint Footprint::Of(const engine::GameObject& vehicle) {
  Footprint f;
  const engine::Transform& t = vehicle.transform();
  Vec3 right = t.right(), forward = t.forward();
  right.y = forward.y = 0;
  if (right.Magnitude() < 1e-4f || forward.Magnitude() < 1e-4f) return f;
  f.right = right.Normalized();
  f.forward = forward.Normalized();
  Vec3 scale = t.lossyScale();
  float minX = 0, maxX = 0, minZ = 0, maxZ = 0;
  bool any = false;
  for (const engine::BoxCollider* box : vehicle.GetComponents<engine::BoxCollider>()) {
    if (!box->enabled() || box->isTrigger()) continue;
    Vec3 c = box->center(), h = box->size() * 0.5f;
    float x0 = (c.x - h.x) * scale.x, x1 = (c.x + h.x) * scale.x;
    float z0 = (c.z - h.z) * scale.z, z1 = (c.z + h.z) * scale.z;
    minX = any ? std::min(minX, x0) : x0, maxX = any ? std::max(maxX, x1) : x1;
    minZ = any ? std::min(minZ, z0) : z0, maxZ = any ? std::max(maxZ, z1) : z1;
    any = true;
  }
  if (!any) return f;
  f.centre = t.position() + f.right * (0.5f * (minX + maxX)) + f.forward * (0.5f * (minZ + maxZ));
  f.halfWidth = 0.5f * (maxX - minX);
  f.halfLength = 0.5f * (maxZ - minZ);
  return f;
}

bool Footprint::Contains(Vec3 p, float margin) const {
  if (empty()) return false;
  Vec3 d = p - centre;
  return std::fabs(engine::Dot(d, right)) <= halfWidth + margin &&
         std::fabs(engine::Dot(d, forward)) <= halfLength + margin;
}

void AppendLine(const engine::LineRenderer& line, Vec3 eye, std::vector<WorldVertex>& out, const LineStyle& style) {
  int n = line.positionCount();
  if (n < 2) return;
  std::vector<Vec3> p(n);
  for (int i = 0; i < n; ++i) p[i] = line.WorldPosition(i);
  if (line.loop) p.push_back(p.front());
  // Widths and colours keep running from the line's true start, trimmed or not.
  float trimmed = 0;
  if (style.keepOut && !style.keepOut->empty()) {
    trimmed = LeaveFootprint(p, *style.keepOut);
    if (trimmed < 0) return;
  }
  n = static_cast<int>(p.size());
  if (n < 2) return;

  std::vector<float> along(n, trimmed);
  for (int i = 1; i < n; ++i) along[i] = along[i - 1] + engine::Distance(p[i - 1], p[i]);
  float total = along.back() > 0 ? along.back() : 1;
  Color tint = line.material ? line.material->color : Color{};
  if (style.colour.a > 0) tint = style.colour;
  // Extra points along the fade, so the alpha ramps smoothly even on a long first segment.
  if (trimmed > 0 && along[1] - along[0] > kFadeIn) {
    Vec3 mid = engine::Lerp(p[0], p[1], kFadeIn / (along[1] - along[0]));
    p.insert(p.begin() + 1, mid);
    along.insert(along.begin() + 1, along[0] + kFadeIn);
    ++n;
  }
  Vec3 facing = line.transform().forward();

  std::vector<Vec3> centre(n), side(n);
  std::vector<float> half(n);
  std::vector<Color> colour(n);
  for (int i = 0; i < n; ++i) {
    // The direction at a corner is the mean of its two segments, so joints do not gape.
    Vec3 dir = (p[std::min(i + 1, n - 1)] - p[std::max(i - 1, 0)]).Normalized();
    Vec3 normal = line.alignment == engine::LineAlignment::TransformZ ? facing : (eye - p[i]).Normalized();
    side[i] = engine::Cross(normal, dir).Normalized();
    float t = along[i] / total;
    half[i] = 0.5f * (line.startWidth + (line.endWidth - line.startWidth) * t);
    colour[i] = Tint(LerpColor(line.startColor, line.endColor, t), tint);
    if (trimmed > 0) colour[i].a *= std::clamp((along[i] - trimmed) / kFadeIn, 0.0f, 1.0f);
  }
  // The strip at `widthShare` of the line's width, in its colours or all in `only`.
  auto strip = [&](float widthShare, const Color* only) {
    for (int i = 0; i + 1 < n; ++i) {
      if (along[i + 1] - along[i] <= 0) continue;  // repeated points add nothing
      Vec3 l0 = p[i] - side[i] * (half[i] * widthShare), r0 = p[i] + side[i] * (half[i] * widthShare);
      Vec3 l1 = p[i + 1] - side[i + 1] * (half[i + 1] * widthShare), r1 = p[i + 1] + side[i + 1] * (half[i + 1] * widthShare);
      Color c0 = colour[i], c1 = colour[i + 1];
      if (only) c0 = {only->r, only->g, only->b, only->a * c0.a}, c1 = {only->r, only->g, only->b, only->a * c1.a};
      Triangle(out, l0, r0, r1, c0, c0, c1);
      Triangle(out, l0, r1, l1, c0, c1, c1);
    }
  };
  if (style.edges.a > 0) {
    // Light edges round a dark core: it stands out by brightness on any ground.
    strip(1, &style.edges);
    strip(kCoreShare, nullptr);
  } else {
    strip(1, nullptr);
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
