/*
 * Keeps objects and roots in two vectors where a removal can leave a null hole, so the other
 * items' slot numbers stay valid until the vector is compacted. An object stores its slot in
 * sceneSlot_, while root slots are kept in the rootSlots_ map. Both compactions preserve order and
 * rewrite the slot numbers.
 */
#include "platform/core/scene.h"

#include "platform/core/game_object.h"

namespace engine {

Scene::~Scene() {
  roots_.clear();
  rootSlots_.clear();
  // Children before parents, so no transform outlives... nothing points back.
  while (!objects_.empty()) objects_.pop_back();
}

void Scene::Adopt(std::unique_ptr<GameObject> go) {
  GameObject* raw = go.get();
  Own(std::move(go));
  if (!raw->transform().parent()) AddRoot(raw);
}

void Scene::Own(std::unique_ptr<GameObject> go) {
  go->scene_ = this;
  go->sceneSlot_ = objects_.size();
  objects_.push_back(std::move(go));
}

std::unique_ptr<GameObject> Scene::Release(GameObject* go) {
  size_t slot = go->sceneSlot_;
  // An object this scene does not hold gives null: its slot is out of range or holds something
  // else.
  if (slot >= objects_.size() || objects_[slot].get() != go) return nullptr;
  std::unique_ptr<GameObject> out = std::move(objects_[slot]);
  ++holes_;
  RemoveRoot(go);
  // With 100 slots the 42nd hole triggers this (168 > 164). The 64 spares short lists, which wait
  // for the next read.
  if (holes_ * 4 > objects_.size() + 64) Compact();
  return out;
}

void Scene::Compact() const {
  if (holes_ == 0) return;
  size_t w = 0;
  for (size_t r = 0; r < objects_.size(); ++r) {
    if (!objects_[r]) continue;
    objects_[r]->sceneSlot_ = w;
    if (w != r) objects_[w] = std::move(objects_[r]);
    ++w;
  }
  objects_.resize(w);
  holes_ = 0;
}

void Scene::AddRoot(GameObject* go, int index) {
  // An object that is already a root keeps its place whatever the index, so moving one means
  // removing it first.
  if (rootSlots_.count(go)) return;
  size_t live = roots_.size() - rootHoles_;
  if (index < 0 || static_cast<size_t>(index) >= live) {
    rootSlots_.emplace(go, roots_.size());
    roots_.push_back(go);
    return;
  }
  // The index counts live roots, so holes go first: inserting X at 1 in [A, hole, B] gives [A, X,
  // B], and B's slot becomes 2.
  CompactRoots();
  roots_.insert(roots_.begin() + index, go);
  for (size_t i = static_cast<size_t>(index); i < roots_.size(); ++i) rootSlots_[roots_[i]] = i;
}

void Scene::RemoveRoot(GameObject* go) {
  auto it = rootSlots_.find(go);
  if (it == rootSlots_.end()) return;
  size_t slot = it->second;
  rootSlots_.erase(it);
  if (slot + 1 == roots_.size()) {
    roots_.pop_back();
    // Trailing holes go at once, so a list emptied from the back stays empty.
    while (!roots_.empty() && !roots_.back()) {
      roots_.pop_back();
      --rootHoles_;
    }
  } else {
    roots_[slot] = nullptr;
    ++rootHoles_;
  }
}

void Scene::CompactRoots() const {
  if (rootHoles_ == 0) return;
  size_t w = 0;
  for (GameObject* go : roots_) {
    if (!go) continue;
    rootSlots_[go] = w;
    roots_[w++] = go;
  }
  roots_.resize(w);
  rootHoles_ = 0;
}

}  // namespace engine
