/*
 * Turns changes of active state and component lists into lifecycle calls. An object counts as
 * active when its own flag is set, its parent is active (for a root, its scene is loaded) and no
 * destroy is pending. SetActive and Create pass the parent's state to RefreshActive, which runs
 * the transitions on this object before walking down to its children. Attach makes the same calls
 * for a component added to an active object.
 */
#include "platform/core/game_object.h"

#include "platform/core/engine.h"
#include "platform/core/lifecycle.h"
#include "platform/core/scene.h"
#include "platform/core/scene_manager.h"
#include "platform/core/type_builder.h"

namespace engine {

RK_REGISTER(Transform)

GameObject::GameObject(std::string name) : name_(std::move(name)) {
  auto t = std::make_unique<Transform>();
  transform_ = t.get();
  t->go_ = this;
  components_.push_back(std::move(t));
}

GameObject::~GameObject() {
  // Later components may look at earlier ones (the transform) while they go.
  while (!components_.empty()) components_.pop_back();
}

GameObject* GameObject::Create(std::string name) {
  Engine& e = Engine::Current();
  Scene* scene = e.scenes().activeScene();
  if (!scene) scene = e.scenes().survivorScene();
  auto go = std::make_unique<GameObject>(std::move(name));
  GameObject* raw = go.get();
  scene->Adopt(std::move(go));
  raw->RefreshActive(scene->isLoaded());
  return raw;
}

void GameObject::SetActive(bool value) {
  // SetActive(true) on an object whose flag is set but which is inactive in the hierarchy goes on
  // to recompute.
  if (activeSelf_ == value && !(value && !activeInHierarchy_)) {
    activeSelf_ = value;
    return;
  }
  activeSelf_ = value;
  if (destroyPending_) return;
  bool parentActive = transform_->parent() ? transform_->parent()->gameObject().activeInHierarchy()
                                           : (scene_ && scene_->isLoaded());
  RefreshActive(parentActive);
}

void GameObject::RefreshActive(bool parentActive) {
  bool now = parentActive && activeSelf_ && !destroyPending_;
  // An unchanged state ends the walk here, so the subtree below is not visited.
  if (now == activeInHierarchy_) return;
  activeInHierarchy_ = now;
  if (now) {
    // Index loop: callbacks may add components.
    for (size_t i = 0; i < components_.size() && activeInHierarchy_; ++i) {
      Component* c = components_[i].get();
      Lifecycle::Create(c);
      // Checked again because the Create call may have deactivated this object.
      if (activeInHierarchy_ && c->enabled_) Lifecycle::Enable(c);
    }
  } else {
    Engine* e = Engine::CurrentOrNull();
    for (size_t i = 0; i < components_.size(); ++i) {
      Component* c = components_[i].get();
      Lifecycle::Disable(c);
      if (e) e->StopSequencesOf(c);
    }
  }
  // Iterates over a copy, since callbacks may reparent children and change the list.
  std::vector<Transform*> kids = transform_->children();
  for (Transform* child : kids) {
    if (child->parent() != transform_) continue;  // moved away by a callback
    // Passes the member, not `now`, because a callback may have switched this object meanwhile.
    child->gameObject().RefreshActive(activeInHierarchy_);
  }
}

// Unlike the template version, this also returns components being destroyed.
Component* GameObject::GetComponent(const TypeInfo* t) const {
  for (const auto& c : components_)
    if (c->type() && c->type()->IsA(t)) return c.get();
  return nullptr;
}

void GameObject::Attach(std::unique_ptr<Component> c) {
  Component* raw = c.get();
  AttachUnawake(std::move(c));
  if (Engine* e = Engine::CurrentOrNull()) e->Track(raw);
  if (activeInHierarchy_) {
    Lifecycle::Create(raw);
    if (activeInHierarchy_ && raw->enabled_) Lifecycle::Enable(raw);
  }
}

// Only sets ownership: no tracking and no lifecycle calls, even on an active object.
void GameObject::AttachUnawake(std::unique_ptr<Component> c) {
  c->go_ = this;
  components_.push_back(std::move(c));
}

Component* GameObject::AddComponent(const TypeInfo* t) {
  if (!t || !t->createComponent) return nullptr;
  auto c = t->createComponent();
  Component* raw = c.get();
  Attach(std::move(c));
  return raw;
}

const TypeInfo* GameObject::type() const { return TypeOf<GameObject>(); }

void GameObject::Describe(TypeBuilder<GameObject>& b) { b.Op("SetActive", &GameObject::SetActive); }

}  // namespace engine
