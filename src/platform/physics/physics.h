#pragma once
// Queries against the physics world, as game code makes them, and layer
// names for masks.

#include <initializer_list>
#include <limits>
#include <string>
#include <vector>

#include "platform/core/layer_mask.h"
#include "platform/math/vec.h"

namespace engine {

class Collider;
class Rigidbody;
class Transform;

enum class QueryTriggerInteraction { UseGlobal, Ignore, Collide };

struct RaycastHit {
  Vec3 point;
  Vec3 normal;
  float distance = 0;
  Collider* collider = nullptr;
  Rigidbody* rigidbody() const;
  Transform* transform() const;
};

struct Physics {
  static constexpr float kInfinity = std::numeric_limits<float>::infinity();
  // Every layer but "Ignore Raycast".
  static constexpr LayerMask kDefaultRaycastLayers{~(1u << 2)};

  // Closest hit along the ray within maxDistance.
  static bool Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance = kInfinity,
                      LayerMask mask = kDefaultRaycastLayers,
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  static bool Raycast(Vec3 origin, Vec3 direction, float maxDistance = kInfinity,
                      LayerMask mask = kDefaultRaycastLayers,
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  // Every hit, nearest first.
  static std::vector<RaycastHit> RaycastAll(Vec3 origin, Vec3 direction, float maxDistance = kInfinity,
                                            LayerMask mask = kDefaultRaycastLayers,
                                            QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

  static Vec3 gravity();
  static void setGravity(Vec3 g);
  // What UseGlobal means for trigger volumes (default: hit them).
  static bool queriesHitTriggers();
  static void setQueriesHitTriggers(bool v);
};

// Layer names of the build (assets/build.json).
struct Layers {
  static int NameToLayer(const std::string& name);  // -1 if unknown
  static std::string LayerToName(int layer);
  static LayerMask GetMask(std::initializer_list<std::string> names);
};

}  // namespace engine
