/*
 * Declares the hierarchy node that places an object relative to its parent. The inline accessors
 * either touch the local fields directly or go through rotation(), which walks up the parents on
 * each call. Links change in pairs, parent_ on one side and children_ on the other, through
 * SetParent or the raw attach and detach steps it is built from.
 */
#pragma once
// Position, rotation and scale of an object, with its parent and children.
// Local values are stored; world values are composed on demand (hierarchies
// in the game are shallow).

#include <vector>

#include "platform/core/component.h"
#include "platform/math/quat.h"
#include "platform/core/type_builder_fwd.h"

namespace engine {

class Scene;

enum class Space { World, Self };

class Transform final : public Component {
 public:
  RK_COMPONENT(Transform, Component)

  Vec3 localPosition() const { return localPosition_; }
  void setLocalPosition(Vec3 p) { localPosition_ = p; }
  Quat localRotation() const { return localRotation_; }
  // Normalised because the inverse and product formulas expect a unit quaternion.
  void setLocalRotation(Quat q) { localRotation_ = q.Normalized(); }
  Vec3 localEulerAngles() const { return localRotation_.EulerAngles(); }
  void setLocalEulerAngles(Vec3 e) { localRotation_ = Quat::Euler(e); }
  Vec3 localScale() const { return localScale_; }
  void setLocalScale(Vec3 s) { localScale_ = s; }

  Vec3 position() const;
  void setPosition(Vec3 p);
  Quat rotation() const;
  void setRotation(Quat q);
  Vec3 eulerAngles() const { return rotation().EulerAngles(); }
  void setEulerAngles(Vec3 e) { setRotation(Quat::Euler(e)); }
  Vec3 lossyScale() const;
  void SetPositionAndRotation(Vec3 p, Quat q);

  Vec3 forward() const { return rotation() * Vec3::Forward(); }
  Vec3 right() const { return rotation() * Vec3::Right(); }
  Vec3 up() const { return rotation() * Vec3::Up(); }

  Vec3 TransformPoint(Vec3 p) const;
  Vec3 InverseTransformPoint(Vec3 p) const;
  // Applies rotation only: position and scale leave a direction's length unchanged, unlike
  // TransformPoint.
  Vec3 TransformDirection(Vec3 d) const { return rotation() * d; }
  Vec3 InverseTransformDirection(Vec3 d) const { return Quat::Inverse(rotation()) * d; }
  void Rotate(Vec3 eulers, Space space = Space::Self);
  void Translate(Vec3 delta, Space space = Space::Self);
  void LookAt(Vec3 worldPoint, Vec3 up = Vec3::Up());

  Transform* parent() const { return parent_; }
  // Moves the object under `parent` (null: the scene root). With
  // worldPositionStays the world placement is kept; otherwise the local one.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int i) const;
  // This is the live list, so reparenting a child while iterating over it invalidates the
  // iteration.
  const std::vector<Transform*>& children() const { return children_; }
  Transform* Find(std::string_view childName) const;
  int GetSiblingIndex() const;
  void SetAsLastSibling();
  bool IsChildOf(const Transform* other) const;
  Transform* root();

 private:
  friend class GameObject;
  friend class SceneBuilder;
  friend class Scene;
  friend class Engine;
  friend class SceneManager;
  // The raw steps change links and root lists but neither keep the world placement nor refresh the
  // active state; SetParent adds both.
  void DetachRaw();
  static void MoveTreeToScene(GameObject& go, Scene* from, Scene* to);
  void AttachRaw(Transform* parent, int index = -1);

  Vec3 localPosition_;
  Quat localRotation_;
  // Starts at one, since a zero scale would collapse each point onto localPosition_.
  Vec3 localScale_ = Vec3::One();
  // Plain pointers that own nothing; a node's parent_ and its entry in that parent's children_
  // must agree.
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
};

}  // namespace engine
