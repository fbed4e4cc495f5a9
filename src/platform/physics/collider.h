#pragma once
// The shape an object occupies in the physics world. A collider without a
// Rigidbody on its object or a parent is static; one under a Rigidbody is part
// of that body. A trigger collider takes no part in collisions and reports
// enter/exit instead (one of the two objects needs a Rigidbody). The body
// appears when the collider is enabled on an active object and goes when it
// is disabled, deactivated or destroyed.

#include <vector>

#include "platform/core/component.h"
#include "platform/core/type_builder_fwd.h"
#include "platform/math/vec.h"

namespace engine {

// What the ground is made of where a wheel touches it: the vehicle kit grips
// and rolls by it.
enum class GroundSurface { Asphalt = 0, Kerb = 1, Dirt = 2, Grass = 3 };

}  // namespace engine

RK_ENUM(engine::GroundSurface, {{"Asphalt", 0}, {"Kerb", 1}, {"Dirt", 2}, {"Grass", 3}})

namespace engine {

class Rigidbody;

class Collider : public Behaviour {
 public:
  RK_COMPONENT(Collider, Behaviour)
  ~Collider() override;

  bool isTrigger() const { return isTrigger_; }
  void setIsTrigger(bool v);
  Vec3 center() const { return center_; }
  void setCenter(Vec3 c);

  GroundSurface surface = GroundSurface::Asphalt;

  // The Rigidbody this collider moves with (own object or nearest parent).
  Rigidbody* attachedRigidbody() const;

  // The shape changed: the physics world rebuilds it before the next step.
  void MarkShapeChanged();

  void OnEnable() override;
  void OnDisable() override;

 protected:
  bool isTrigger_ = false;
  Vec3 center_;
};

class BoxCollider final : public Collider {
 public:
  RK_COMPONENT(BoxCollider, Collider)
  Vec3 size() const { return size_; }
  void setSize(Vec3 s);

 private:
  Vec3 size_ = Vec3::One();  // metres, before the object's scale
};

class SphereCollider final : public Collider {
 public:
  RK_COMPONENT(SphereCollider, Collider)
  float radius() const { return radius_; }
  void setRadius(float r);

 private:
  float radius_ = 0.5f;
};

// Capsule along one local axis; height includes both caps.
class CapsuleCollider final : public Collider {
 public:
  RK_COMPONENT(CapsuleCollider, Collider)
  float radius() const { return radius_; }
  void setRadius(float r);
  float height() const { return height_; }
  void setHeight(float h);
  int direction() const { return direction_; }  // 0 = x, 1 = y, 2 = z
  void setDirection(int d);

 private:
  float radius_ = 0.5f;
  float height_ = 2;
  int direction_ = 1;
};

// A triangle mesh given in scene data (we have no imported models). Convex
// meshes use their hull and may move; concave ones are for static scenery.
class MeshCollider final : public Collider {
 public:
  RK_COMPONENT(MeshCollider, Collider)
  const std::vector<Vec3>& vertices() const { return vertices_; }
  const std::vector<int>& triangles() const { return triangles_; }
  void SetMesh(std::vector<Vec3> vertices, std::vector<int> triangles);
  bool convex() const { return convex_; }
  void setConvex(bool c);

 private:
  std::vector<Vec3> vertices_;
  std::vector<int> triangles_;  // three vertex indices per triangle
  bool convex_ = false;
};

}  // namespace engine
