#pragma once
// Loading and unloading scenes; the build's list of scenes and layers; the
// active scene; objects that survive scene loads; searching loaded scenes.
//
// Timing (what scenarios rely on): a synchronous load requested during a
// frame happens at the end of that frame, one requested between frames at
// the end of the scenario command (ProcessDeferred). An asynchronous load
// started during a frame completes at the end of that frame, one started
// between frames at the end of the next frame; its progress reads 0 when
// started, 0.9 once the file is read in the frame it completes, and 1 when
// done. A scene named with a ".json" suffix is a file; other names come from
// the build's scene list (assets/build.json). A file-loaded scene is named by
// its "scene" key and loads of that name use the same file from then on.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"

namespace engine {

class Scene;
class GameObject;
class Component;
class TypeInfo;
class Engine;

enum class LoadMode { Single, Additive };

class AsyncLoad {
 public:
  float progress() const { return progress_; }
  bool isDone() const { return done_; }
  bool failed() const { return failed_; }
  const std::string& sceneName() const { return name_; }

 private:
  friend class SceneManager;
  std::string name_;
  LoadMode mode_ = LoadMode::Single;
  int64_t dueFrame_ = 0;
  float progress_ = 0;
  bool done_ = false;
  bool failed_ = false;
};

class SceneManager {
 public:
  SceneManager(Engine& engine, std::string assetsDir);
  ~SceneManager();

  // ---- the build ----
  const std::vector<std::string>& buildScenes() const { return buildScenes_; }
  int BuildIndexOf(const std::string& name) const;  // -1 if not in the build
  int LayerIndex(const std::string& name) const;    // -1 if unknown
  std::string LayerName(int layer) const;
  const std::vector<std::string>& layers() const { return layers_; }
  // File of a scene name (build scene, ".json" path, or a name first loaded from a file).
  std::optional<std::string> ResolvePath(const std::string& nameOrFile) const;
  const std::string& assetsDir() const { return assetsDir_; }

  // ---- loading ----
  // At once, whatever the time; throws LoadError when the scene cannot load
  // (and then nothing changes).
  Scene* LoadNow(const std::string& nameOrFile, LoadMode mode = LoadMode::Single);
  // Requests as the game makes them (timing above). Errors are logged.
  void LoadScene(const std::string& nameOrFile, LoadMode mode = LoadMode::Single);
  void LoadScene(int buildIndex, LoadMode mode = LoadMode::Single);
  std::shared_ptr<AsyncLoad> LoadSceneAsync(const std::string& nameOrFile, LoadMode mode = LoadMode::Single);
  // Checks that a scene would load, without loading it; throws LoadError.
  void Validate(const std::string& nameOrFile) const;
  // Loads that are due: called by the engine at the end of a frame / command.
  void ProcessLoads(bool endOfFrame);
  void BeginFrame();
  void UnloadAll();

  // ---- scenes ----
  Scene* activeScene() const { return active_; }
  Scene* survivorScene() const { return survivors_.get(); }
  // Loaded scenes in load order, then the survivor scene.
  std::vector<Scene*> loadedScenes() const;
  void DontDestroyOnLoad(GameObject* go);

  // ---- search ----
  // Objects active in the hierarchy unless includeInactive.
  std::vector<Component*> FindAll(const TypeInfo* type, bool includeInactive = false) const;
  Component* FindFirst(const TypeInfo* type, bool includeInactive = false) const;
  GameObject* FindWithTag(const std::string& tag) const;
  // "A/B/C" from a scene root, loaded scenes in load order then survivors,
  // inactive objects included; first match wins.
  GameObject* FindPath(const std::string& path) const;

 private:
  struct SyncRequest {
    std::string name;
    LoadMode mode;
  };
  void ReadBuild();
  void Complete(const std::string& name, LoadMode mode);
  void Unload(Scene* s);

  Engine& engine_;
  std::string assetsDir_;
  std::vector<std::string> buildScenes_;
  std::vector<std::string> layers_;
  std::vector<std::pair<std::string, std::string>> fileScenes_;  // name -> file
  std::vector<std::unique_ptr<Scene>> loaded_;
  std::unique_ptr<Scene> survivors_;
  Scene* active_ = nullptr;
  std::vector<SyncRequest> syncRequests_;
  std::vector<std::shared_ptr<AsyncLoad>> asyncRequests_;
};

// Search helpers for game code: the first / every component of type T on
// objects of the loaded scenes (active ones unless includeInactive).
template <class T>
T* FindObjectOfType(bool includeInactive = false) {
  for (Scene* s : Engine::Current().scenes().loadedScenes())
    for (const auto& go : s->objects())
      if (includeInactive || go->activeInHierarchy())
        if (T* t = go->template GetComponent<T>()) return t;
  return nullptr;
}
template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
  std::vector<T*> out;
  for (Scene* s : Engine::Current().scenes().loadedScenes())
    for (const auto& go : s->objects())
      if (includeInactive || go->activeInHierarchy())
        for (T* t : go->template GetComponents<T>()) out.push_back(t);
  return out;
}

}  // namespace engine
