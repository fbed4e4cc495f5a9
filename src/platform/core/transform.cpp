/*
 * Converts between an object's stored local placement and world space, and moves objects about the
 * hierarchy. World getters recurse through parent_ up to the root; world setters take the inverse
 * route and end by writing local values. SetParent detaches, moves the subtree to another scene if
 * needed, attaches, and then restores the world placement, in that order. An object without a
 * parent takes its sibling order from the scene's root list instead of a children_ list.
 */
#include "platform/core/transform.h"

#include <algorithm>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/type_builder.h"

namespace engine {

Vec3 Transform::position() const { return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_; }

void Transform::setPosition(Vec3 p) { localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p; }

Quat Transform::rotation() const { return parent_ ? parent_->rotation() * localRotation_ : localRotation_; }

void Transform::setRotation(Quat q) {
  // World rotation is parent * local, so local is inverse(parent) * world; normalising keeps
  // rounding errors from building up.
  localRotation_ = parent_ ? (Quat::Inverse(parent_->rotation()) * q).Normalized() : q.Normalized();
}

void Transform::SetPositionAndRotation(Vec3 p, Quat q) {
  setPosition(p);
  setRotation(q);
}

// Multiplies axis by axis and ignores rotation, so the result is approximate below a rotated
// parent with uneven scale.
Vec3 Transform::lossyScale() const { return parent_ ? Scale(parent_->lossyScale(), localScale_) : localScale_; }

Vec3 Transform::TransformPoint(Vec3 p) const {
  // Scale, then rotate, then move; InverseTransformPoint undoes these in the opposite order.
  Vec3 local = localPosition_ + localRotation_ * Scale(localScale_, p);
  return parent_ ? parent_->TransformPoint(local) : local;
}

Vec3 Transform::InverseTransformPoint(Vec3 p) const {
  // Ancestors are undone first, from the root down. With no parent or rotation, localPosition_.x
  // 10 and scale 2, x = 14 gives (14 - 10) / 2 = 2; an axis of zero scale gives 0.
  Vec3 inParent = parent_ ? parent_->InverseTransformPoint(p) : p;
  Vec3 v = Quat::Inverse(localRotation_) * (inParent - localPosition_);
  auto safeDiv = [](float a, float b) { return b != 0 ? a / b : 0.0f; };
  return {safeDiv(v.x, localScale_.x), safeDiv(v.y, localScale_.y), safeDiv(v.z, localScale_.z)};
}

void Transform::Rotate(Vec3 eulers, Space space) {
  Quat r = Quat::Euler(eulers);
  if (space == Space::Self)
    localRotation_ = (localRotation_ * r).Normalized();
  else
    setRotation(r * rotation());
}

void Transform::Translate(Vec3 delta, Space space) {
  setPosition(position() + (space == Space::Self ? TransformDirection(delta) : delta));
}

void Transform::LookAt(Vec3 worldPoint, Vec3 up) {
  Vec3 d = worldPoint - position();
  // Closer than about 1e-6 there is no usable direction, so the rotation stays.
  if (d.SqrMagnitude() > 1e-12f) setRotation(Quat::LookRotation(d, up));
}

Transform* Transform::GetChild(int i) const {
  if (i < 0 || i >= childCount()) ThrowIndexOutOfRange();
  return children_[static_cast<size_t>(i)];
}

Transform* Transform::Find(std::string_view childName) const {
  // A path of names, as "Panels/Pause".
  size_t slash = childName.find('/');
  std::string_view head = childName.substr(0, slash);
  for (Transform* c : children_) {
    if (c->gameObject().name() != head) continue;
    if (slash == std::string_view::npos) return c;
    // A match that lacks the rest of the path does not end the search, since a later sibling of
    // the same name may have it.
    if (Transform* deeper = c->Find(childName.substr(slash + 1))) return deeper;
  }
  return nullptr;
}

int Transform::GetSiblingIndex() const {
  const std::vector<Transform*>* list = nullptr;
  std::vector<Transform*> roots;
  if (parent_) {
    list = &parent_->children_;
  } else if (Scene* s = gameObject().scene()) {
    for (GameObject* g : s->roots()) roots.push_back(&g->transform());
    list = &roots;
  }
  // 0 is also the answer for an object that is in no list.
  if (!list) return 0;
  auto it = std::find(list->begin(), list->end(), this);
  return it == list->end() ? 0 : static_cast<int>(it - list->begin());
}

void Transform::SetAsLastSibling() {
  if (parent_) {
    auto& v = parent_->children_;
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
    v.push_back(this);
  } else if (Scene* s = gameObject().scene()) {
    s->RemoveRoot(&gameObject());
    s->AddRoot(&gameObject());
  }
}

bool Transform::IsChildOf(const Transform* other) const {
  // Starts at this, so an object counts as its own child; SetParent relies on that to refuse
  // self-parenting.
  for (const Transform* t = this; t; t = t->parent_)
    if (t == other) return true;
  return false;
}

Transform* Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return t;
}

void Transform::DetachRaw() {
  if (parent_) {
    auto& v = parent_->children_;
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
    parent_ = nullptr;
  } else if (Scene* s = gameObject().scene()) {
    s->RemoveRoot(&gameObject());
  }
}

void Transform::AttachRaw(Transform* parent, int index) {
  parent_ = parent;
  if (parent) {
    auto& v = parent->children_;
    // With three children, index 1 inserts before the second, while -1 or 3 appends.
    if (index < 0 || index >= static_cast<int>(v.size()))
      v.push_back(this);
    else
      v.insert(v.begin() + index, this);
  } else if (Scene* s = gameObject().scene()) {
    s->AddRoot(&gameObject(), index);
  }
}

void Transform::MoveTreeToScene(GameObject& go, Scene* from, Scene* to) {
  if (from == to) return;
  // Scenes own objects one by one, so the recursion below hands over each descendant as well.
  std::unique_ptr<GameObject> owned = from ? from->Release(&go) : nullptr;
  if (owned) to->Own(std::move(owned));
  if (from) from->Compact();
  for (Transform* c : go.transform().children()) MoveTreeToScene(c->gameObject(), from, to);
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  if (parent == parent_) return;
  if (parent && parent->IsChildOf(this)) {
    Log::Error("Cannot make " + gameObject().name() + " a child of its own descendant " + parent->gameObject().name());
    return;
  }
  // Read before detaching, because these values depend on the old parent.
  Vec3 wp = position();
  Quat wr = rotation();
  Vec3 ws = lossyScale();
  // Must come before the scene move: a root has to leave the list of the scene it is still in.
  DetachRaw();
  Scene* from = gameObject().scene();
  Scene* to = parent ? parent->gameObject().scene() : from;
  if (from != to) MoveTreeToScene(gameObject(), from, to);
  AttachRaw(parent);
  if (worldPositionStays) {
    setPosition(wp);
    setRotation(wr);
    Vec3 ps = parent ? parent->lossyScale() : Vec3::One();
    // World scale 2 under a parent of scale 4 gives local 0.5; a zero parent axis keeps the world
    // value.
    auto safeDiv = [](float a, float b) { return b != 0 ? a / b : a; };
    localScale_ = {safeDiv(ws.x, ps.x), safeDiv(ws.y, ps.y), safeDiv(ws.z, ps.z)};
  }
  GameObject& go = gameObject();
  // A root counts as having an active parent only while its scene is loaded.
  bool parentActive = parent ? parent->gameObject().activeInHierarchy() : (go.scene() && go.scene()->isLoaded());
  go.RefreshActive(parentActive);
}

void Transform::Describe(TypeBuilder<Transform>& b) {
  b.Property("localPosition", &Transform::localPosition, &Transform::setLocalPosition);
  b.Property("localEulerAngles", &Transform::localEulerAngles, &Transform::setLocalEulerAngles).Angles();
  b.Property("localScale", &Transform::localScale, &Transform::setLocalScale);
  // Shares its storage with localPosition, so if data sets both, the one read last wins.
  b.Property("position", &Transform::position, &Transform::setPosition);
  b.Property("eulerAngles", &Transform::eulerAngles, &Transform::setEulerAngles).Angles();
}

}  // namespace engine
