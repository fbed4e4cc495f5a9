#pragma once
// The navigation mesh as game code sees it: path queries with their corner
// points, nearest-point sampling, and the scene components that say what is
// walkable.
//
// The mesh is baked (Recast) from the static colliders of every scene that
// holds a NavMeshSurface: non-trigger colliders without a Rigidbody, on the
// surface's walkable layers, are floor; those on its obstacle layers carve
// holes (a building's footprint is removed, its roof is too high to join
// up). A NavMeshModifier on an object overrides its layer. The bake is kept
// in "<scene file>.navmesh" beside the scene with a hash of its inputs; a
// current cache loads instead of baking, a stale one is baked again. The
// caches of the game's own scenes (under the assets folder) are content:
// a run never writes them (it bakes a stale one in memory and says so);
// `rickshaw bake-navmesh` does.
//
// Areas: area n (0..15) of the mesh matches bit n of an area mask. A route
// costs each metre it runs through area n `areaCosts[n]` (1 where not given).

#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/layer_mask.h"
#include "platform/core/type_builder_fwd.h"
#include "platform/math/vec.h"

namespace engine {

enum class NavMeshPathStatus { PathComplete = 0, PathPartial = 1, PathInvalid = 2 };

}  // namespace engine

RK_ENUM(engine::NavMeshPathStatus, {{"PathComplete", 0}, {"PathPartial", 1}, {"PathInvalid", 2}})

namespace engine {

// The result of a path query: corners from start to end.
struct NavMeshPath {
  RK_RECORD(NavMeshPath)
  std::vector<Vec3> corners;
  NavMeshPathStatus status = NavMeshPathStatus::PathInvalid;
  void ClearCorners() {
    corners.clear();
    status = NavMeshPathStatus::PathInvalid;
  }
};

struct NavMeshHit {
  Vec3 position;
  float distance = 0;
  int area = 0;
  bool hit = false;
};

struct NavMesh {
  static constexpr int AllAreas = -1;
  // True for a complete path or a partial one (ending at the reachable point
  // nearest the target); corners start at the source.
  static bool CalculatePath(Vec3 source, Vec3 target, int areaMask, NavMeshPath& path);
  // The nearest point on the mesh within maxDistance.
  static bool SamplePosition(Vec3 source, NavMeshHit& hit, float maxDistance, int areaMask);
  // Bakes now if the walkable geometry changed (queries do this themselves).
  static void Rebuild();
};

// Marks a scene for baking and holds the bake settings.
class NavMeshSurface final : public Behaviour {
 public:
  RK_COMPONENT(NavMeshSurface, Behaviour)

  LayerMask walkableLayers{1u << 9};  // "Ground"
  LayerMask obstacleLayers{1u << 0};  // "Default"
  float agentRadius = 0.4f;
  float agentHeight = 1.8f;
  float agentMaxClimb = 0.4f;
  float agentMaxSlope = 45;  // degrees
  float cellSize = 0.3f;
  float cellHeight = 0.2f;
  bool useCache = true;  // read and write "<scene file>.navmesh"
  std::vector<float> areaCosts;  // per area from 0: what a route pays per metre there

  void OnEnable() override;
  void OnDisable() override;
};

enum class NavMeshModifierMode { Walkable = 0, NotWalkable = 1, Ignore = 2 };

}  // namespace engine

RK_ENUM(engine::NavMeshModifierMode, {{"Walkable", 0}, {"NotWalkable", 1}, {"Ignore", 2}})

namespace engine {

// Overrides what the colliders of its object (and children) are to the bake.
class NavMeshModifier final : public Behaviour {
 public:
  RK_COMPONENT(NavMeshModifier, Behaviour)

  NavMeshModifierMode mode = NavMeshModifierMode::Walkable;
  int area = 0;  // for walkable geometry, 0..15
  bool applyToChildren = true;
};

}  // namespace engine
