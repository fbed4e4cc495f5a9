#pragma once
// Camera-dependent geometry built on the CPU each frame: line renderers as
// ribbons and particles as billboards, both as coloured triangles in world
// space.

#include <vector>

#include "platform/math/vec.h"

namespace engine {
class LineRenderer;
class ParticleSystem;
}  // namespace engine

namespace desktop {

struct WorldVertex {
  float x, y, z;
  float r, g, b, a;
};

// The line's points joined by a strip of its width. With TransformZ
// alignment the strip's face looks along the object's forward axis (a route
// ribbon whose object looks down lies flat on the road); with View
// alignment it turns to face `eye`. Colours and widths run from start to end
// along the line's length; the material's colour tints it.
void AppendLine(const engine::LineRenderer& line, engine::Vec3 eye, std::vector<WorldVertex>& out);

// Each live particle as a soft disc of its size facing the camera.
void AppendParticles(const engine::ParticleSystem& ps, engine::Vec3 cameraRight, engine::Vec3 cameraUp,
                     std::vector<WorldVertex>& out);

}  // namespace desktop
