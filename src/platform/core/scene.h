#pragma once
// A loaded scene: the objects it owns, in creation order, and its roots in
// sibling order. The special survivor scene holds objects kept across scene
// loads; it is never unloaded.

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class GameObject;

class Scene {
 public:
  Scene(std::string name, std::string path, int buildIndex, bool survivors = false)
      : name_(std::move(name)), path_(std::move(path)), buildIndex_(buildIndex), survivors_(survivors) {}
  ~Scene();

  const std::string& name() const { return name_; }
  const std::string& path() const { return path_; }
  int buildIndex() const { return buildIndex_; }
  bool isSurvivorScene() const { return survivors_; }
  bool isLoaded() const { return loaded_; }

  // Root objects in sibling order.
  const std::vector<GameObject*>& roots() const {
    CompactRoots();
    return roots_;
  }
  // Every object, in creation order.
  const std::vector<std::unique_ptr<GameObject>>& objects() const {
    Compact();
    return objects_;
  }

 private:
  friend class Engine;
  friend class GameObject;
  friend class Transform;
  friend class SceneBuilder;
  friend class SceneManager;

  void Adopt(std::unique_ptr<GameObject> go);         // takes ownership, adds as root
  void Own(std::unique_ptr<GameObject> go);           // takes ownership only
  std::unique_ptr<GameObject> Release(GameObject* go);  // gives up ownership
  // Releasing leaves a hole so that big unloads stay linear; Compact closes them.
  void Compact() const;
  // Constant time at the end of the list (loading, unloading); an insert at
  // a sibling index is linear.
  void AddRoot(GameObject* go, int index = -1);
  void RemoveRoot(GameObject* go);
  void CompactRoots() const;

  std::string name_;
  std::string path_;
  int buildIndex_;
  bool survivors_;
  bool loaded_ = false;
  mutable std::vector<std::unique_ptr<GameObject>> objects_;
  mutable size_t holes_ = 0;
  // Roots with holes where removed ones were, closed on the next read.
  mutable std::vector<GameObject*> roots_;
  mutable std::unordered_map<const GameObject*, size_t> rootSlots_;
  mutable size_t rootHoles_ = 0;
};

}  // namespace engine
