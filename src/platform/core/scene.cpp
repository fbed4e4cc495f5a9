#include "platform/core/scene.h"

#include <algorithm>

#include "platform/core/game_object.h"

namespace engine {

Scene::~Scene() {
  roots_.clear();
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
  if (slot >= objects_.size() || objects_[slot].get() != go) return nullptr;
  std::unique_ptr<GameObject> out = std::move(objects_[slot]);
  ++holes_;
  RemoveRoot(go);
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
  if (std::find(roots_.begin(), roots_.end(), go) != roots_.end()) return;
  if (index < 0 || index >= static_cast<int>(roots_.size()))
    roots_.push_back(go);
  else
    roots_.insert(roots_.begin() + index, go);
}

void Scene::RemoveRoot(GameObject* go) { roots_.erase(std::remove(roots_.begin(), roots_.end(), go), roots_.end()); }

}  // namespace engine
