#pragma once
// What a collision callback receives: the other collider, its object and
// body, where the two touch and how fast they met. Valid during the
// callback only.

#include <vector>

#include "platform/core/game_object.h"
#include "platform/math/vec.h"

namespace engine {

class Collider;
class Rigidbody;

struct ContactPoint {
  Vec3 point;
  Vec3 normal;  // pointing from the other collider toward this one
  float separation = 0;
  Collider* thisCollider = nullptr;
  Collider* otherCollider = nullptr;
};

struct Collision {
  Collider* collider = nullptr;    // the other collider
  Rigidbody* rigidbody = nullptr;  // the other body, null for static scenery
  std::vector<ContactPoint> contacts;
  Vec3 relativeVelocity;  // the other body's velocity minus this one's

  GameObject& gameObject() const;
  Transform& transform() const { return gameObject().transform(); }
  int contactCount() const { return static_cast<int>(contacts.size()); }
};

}  // namespace engine
