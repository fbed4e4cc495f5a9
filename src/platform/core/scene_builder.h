#pragma once
// Builds objects from scene data, and copies objects. Nothing of the
// lifecycle runs here: the caller commits the built objects (Commit), which
// creates and enables them in file order.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/load_context.h"

namespace engine {

class Engine;
class GameObject;
class Scene;
class Transform;

class SceneBuilder : public LoadContext {
 public:
  SceneBuilder(Engine& engine, std::string file);

  // Builds every object of the document into `scene` (roots appended).
  // Reads the whole file; on any mistake nothing is left in the scene and
  // one LoadError lists them all.
  std::vector<GameObject*> Build(const Value& doc, Scene& scene);

  // Tracks the components with the engine and runs creation and enabling,
  // object by object in the given order.
  static void Commit(Engine& engine, const std::vector<GameObject*>& objects);

  // A copy of `original` under `parent` (or a root of `scene`), committed.
  static GameObject* Clone(Engine& engine, GameObject* original, Scene& scene, Transform* parent);

  void Defer(std::function<void()> fn) override;
  Object* ResolveObject(const Value& v) override;
  std::shared_ptr<Asset> LoadAsset(const Value& v, const TypeInfo* want) override;
  int LayerIndex(const std::string& name) override;

 private:
  struct Pending {  // an object whose components are read once every object exists
    GameObject* go;
    const Value* components;
    std::string where;
    int order;
  };
  struct Deferred {
    std::vector<std::string> location;
    int order;
    std::function<void()> fn;
  };
  void ReadObject(const Value& o, Scene& scene, std::vector<GameObject*>& created, std::vector<Pending>& pending);
  void ReadComponent(GameObject* go, const Value& cv);
  void RunDeferred();
  void Discard(Scene& scene, const std::vector<GameObject*>& objs);

  Engine& engine_;
  std::map<int64_t, GameObject*> byId_;
  std::unordered_map<uint64_t, Object*> copyMap_;  // original handle -> copy
  std::vector<Deferred> deferred_;
};

}  // namespace engine
