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
  raw->scene_ = this;
  objects_.push_back(std::move(go));
  if (!raw->transform().parent()) AddRoot(raw);
}

std::unique_ptr<GameObject> Scene::Release(GameObject* go) {
  auto it = std::find_if(objects_.begin(), objects_.end(), [&](auto& p) { return p.get() == go; });
  if (it == objects_.end()) return nullptr;
  std::unique_ptr<GameObject> out = std::move(*it);
  objects_.erase(it);
  RemoveRoot(go);
  return out;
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
