#pragma once
// Camera-dependent geometry built on the CPU each frame: line renderers as
// ribbons and particles as billboards, both as coloured triangles in world
// space.

#include <vector>

#include "platform/math/vec.h"

namespace engine {
class GameObject;
class LineRenderer;
class ParticleSystem;
}  // namespace engine

namespace desktop {

struct WorldVertex {
  float x, y, z;
  float r, g, b, a;
};

// Where a vehicle stands on the ground: its collider's box seen from above.
struct Footprint {
  engine::Vec3 centre;
  engine::Vec3 right, forward;  // unit, horizontal
  float halfWidth = 0, halfLength = 0;

  // The boxes of the object's box colliders, together (none: an empty footprint).
  static Footprint Of(const engine::GameObject& vehicle);
  bool Contains(engine::Vec3 p, float margin) const;
  bool empty() const { return halfWidth <= 0 || halfLength <= 0; }
};

// How a guidance ribbon is drawn: the part that starts under `keepOut`
// (the player's vehicle, whose position the route starts from) is left out,
// so the ribbon begins ahead of the bumper instead of showing beside the
// wheels, and it fades in over a short stretch from there. `colour`, when
// its alpha is above zero, replaces the material's colour and alpha; `edges`, when
// set, draws the ribbon two-tone: that colour along both edges, the
// ribbon's own down the middle (the colour-blind-safe palette).
struct LineStyle {
  const Footprint* keepOut = nullptr;
  engine::Color colour{0, 0, 0, 0};
  engine::Color edges{0, 0, 0, 0};
};

// The line's points joined by a strip of its width. With TransformZ
// alignment the strip's face looks along the object's forward axis (a route
// ribbon whose object looks down lies flat on the road); with View
// alignment it turns to face `eye`. Colours and widths run from start to end
// along the line's length; the material's colour tints it.
void AppendLine(const engine::LineRenderer& line, engine::Vec3 eye, std::vector<WorldVertex>& out,
                const LineStyle& style = {});

// Each live particle as a soft disc of its size facing the camera.
void AppendParticles(const engine::ParticleSystem& ps, engine::Vec3 cameraRight, engine::Vec3 cameraUp,
                     std::vector<WorldVertex>& out);

}  // namespace desktop
