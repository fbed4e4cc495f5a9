#pragma once
// A polyline the frontend draws as a ribbon (the route guidance line). A
// model only: points, widths, colours and how the texture runs along it.

#include <memory>
#include <vector>

#include "platform/assets/asset.h"
#include "platform/core/component.h"
#include "platform/core/type_builder_fwd.h"

namespace engine {

enum class LineTextureMode { Stretch, Tile, DistributePerSegment, RepeatPerSegment };
}  // namespace engine

// Here rather than in the .cpp: game components carry a texture mode too.
RK_ENUM(engine::LineTextureMode, {{"Stretch", 0}, {"Tile", 1}, {"DistributePerSegment", 2}, {"RepeatPerSegment", 3}})

namespace engine {
enum class LineAlignment { View, TransformZ };
enum class ShadowCastingMode { Off, On, TwoSided, ShadowsOnly };

class LineRenderer final : public Behaviour {
 public:
  RK_COMPONENT(LineRenderer, Behaviour)

  std::vector<Vec3> positions;
  float startWidth = 1;  // metres
  float endWidth = 1;
  Color startColor;
  Color endColor;
  std::shared_ptr<Material> material;
  LineTextureMode textureMode = LineTextureMode::Stretch;
  LineAlignment alignment = LineAlignment::View;
  ShadowCastingMode shadowCastingMode = ShadowCastingMode::On;
  bool receiveShadows = true;
  bool useWorldSpace = true;  // false: positions are in the object's local space
  bool loop = false;
  int numCornerVertices = 0;
  int numCapVertices = 0;

  int positionCount() const { return static_cast<int>(positions.size()); }
  // Grows with points at the origin, or drops points from the end.
  void setPositionCount(int n);
  // Out-of-range indices log an error and change nothing.
  void SetPosition(int index, Vec3 p);
  Vec3 GetPosition(int index) const;
  void SetPositions(const std::vector<Vec3>& points);
  // A point in world space, whatever useWorldSpace says (for the frontend).
  Vec3 WorldPosition(int index) const;
};

}  // namespace engine
