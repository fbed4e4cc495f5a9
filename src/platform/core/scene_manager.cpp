/*
 * Turns scene requests into live scenes, tears scenes down, and searches the objects in them.
 * Names go through ResolvePath to a file path; LoadNow then reads the file, has SceneBuilder build
 * it and commits the objects. The queued forms only store a request, which ProcessLoads later
 * hands to LoadNow. Scenes in loaded_ are owned there, while survivors_ is held apart so that
 * unloading a scene leaves its objects alone. Loading and unloading can run game code that calls
 * back in here, so the queues and root lists are swapped or copied before they are walked.
 */
#include "platform/core/scene_manager.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "platform/core/log.h"
#include "platform/core/scene_builder.h"
#include "platform/core/scene_file.h"
#include "platform/core/type_info.h"

namespace engine {

namespace {

bool EndsWithJson(const std::string& s) { return s.size() > 5 && s.compare(s.size() - 5, 5, ".json") == 0; }

// A layer's number is its position in this list, so "Water" is 4 and "Ground" is 9; inserting an
// entry shifts all later ones.
const std::vector<std::string> kDefaultLayers = {"Default", "TransparentFX", "Ignore Raycast", "", "Water", "UI", "", "",
                                                 "Path", "Ground"};

}  // namespace

SceneManager::SceneManager(Engine& engine, std::string assetsDir) : engine_(engine), assetsDir_(std::move(assetsDir)) {
  survivors_ = std::make_unique<Scene>("DontDestroyOnLoad", "", -1, true);
  survivors_->loaded_ = true;
  ReadBuild();
}

SceneManager::~SceneManager() = default;

void SceneManager::ReadBuild() {
  // Set before the file is read, so a missing or malformed build.json leaves the defaults in
  // force.
  layers_ = kDefaultLayers;
  std::string path = assetsDir_ + "/build.json";
  if (!std::filesystem::exists(path)) return;
  try {
    Value doc = ReadJsonFile(path, "build.json");
    if (const Value* scenes = doc.find("scenes"); scenes && scenes->isArray())
      for (const Value& s : scenes->asArray())
        if (s.isString()) buildScenes_.push_back(s.asString());
    if (const Value* layers = doc.find("layers"); layers && layers->isArray()) {
      // A "layers" array replaces the defaults as a whole. An entry that is not a string still
      // takes a slot, so the layers after it keep their numbers.
      layers_.clear();
      for (const Value& l : layers->asArray()) layers_.push_back(l.isString() ? l.asString() : "");
    }
  } catch (const LoadError& e) {
    Log::Error(e.what());
  }
  // Only ever shortens the list: entries from index 32 on are dropped, and a shorter list is not
  // padded.
  layers_.resize(std::min<size_t>(layers_.size(), 32));
}

int SceneManager::BuildIndexOf(const std::string& name) const {
  auto it = std::find(buildScenes_.begin(), buildScenes_.end(), name);
  return it == buildScenes_.end() ? -1 : static_cast<int>(it - buildScenes_.begin());
}

int SceneManager::LayerIndex(const std::string& name) const {
  // Nameless slots may exist in the list, so an empty name must not match one of them.
  if (name.empty()) return -1;
  auto it = std::find(layers_.begin(), layers_.end(), name);
  return it == layers_.end() ? -1 : static_cast<int>(it - layers_.begin());
}

std::string SceneManager::LayerName(int layer) const {
  return layer >= 0 && layer < static_cast<int>(layers_.size()) ? layers_[static_cast<size_t>(layer)] : std::string();
}

// The order matters: a ".json" name is returned as it is, without checking that the file exists;
// then names registered by file loads; then the build list. A file-loaded scene therefore hides a
// build scene of the same name.
std::optional<std::string> SceneManager::ResolvePath(const std::string& name) const {
  if (EndsWithJson(name)) return name;
  for (auto it = fileScenes_.rbegin(); it != fileScenes_.rend(); ++it)
    if (it->first == name) return it->second;
  if (BuildIndexOf(name) >= 0) return assetsDir_ + "/scenes/" + name + ".json";
  return std::nullopt;
}

static std::string NotInBuild(const std::string& name) {
  return "Scene '" + name + "' couldn't be loaded because it has not been added to the build settings";
}

void SceneManager::Validate(const std::string& nameOrFile) const {
  std::optional<std::string> path = ResolvePath(nameOrFile);
  if (!path) throw LoadError(NotInBuild(nameOrFile));
  Value doc = ReadJsonFile(*path, *path);
  // Built but never committed, so no creation or enabling runs for these objects.
  Scene scratch("validate", *path, -1);
  SceneBuilder b(engine_, *path);
  b.Build(doc, scratch);  // throws on error; the scratch scene is dropped unused
}

// Everything that can reject the scene (path, JSON, name, Build) comes before the first change to
// the manager, so a LoadError leaves the loaded scenes as they were.
Scene* SceneManager::LoadNow(const std::string& nameOrFile, LoadMode mode) {
  std::optional<std::string> path = ResolvePath(nameOrFile);
  if (!path) throw LoadError(NotInBuild(nameOrFile));
  Value doc = ReadJsonFile(*path, *path);
  const Value* nameV = doc.find("scene");
  if (!nameV || !nameV->isString()) throw LoadError(*path + ": missing \"scene\" name");
  std::string sceneName = nameV->asString();

  auto scene = std::make_unique<Scene>(sceneName, *path, BuildIndexOf(sceneName));
  SceneBuilder b(engine_, *path);
  std::vector<GameObject*> objects = b.Build(doc, *scene);

  if (EndsWithJson(nameOrFile)) {
    // Drops the older entry for this name, so each name maps to the file loaded last.
    std::erase_if(fileScenes_, [&](auto& p) { return p.first == sceneName; });
    fileScenes_.emplace_back(sceneName, *path);
  }
  // The new scene is not in loaded_ yet, so this loop removes only the old ones. It ends because
  // Unload erases its scene from the list.
  if (mode == LoadMode::Single) {
    while (!loaded_.empty()) Unload(loaded_.back().get());
  }
  Scene* raw = scene.get();
  raw->loaded_ = true;
  loaded_.push_back(std::move(scene));
  if (mode == LoadMode::Single || !active_) active_ = raw;
  char when[64];
  std::snprintf(when, sizeof when, " at %.2f s", engine_.time());
  Log::Info("Loaded scene " + sceneName + when);
  // Last on purpose: code run by creation and enabling already finds the new scene in loaded_ and,
  // for a single load, as the active one.
  SceneBuilder::Commit(engine_, objects);
  return raw;
}

void SceneManager::Unload(Scene* s) {
  std::vector<GameObject*> roots = s->roots();
  for (GameObject* r : roots) engine_.Destroy(r);
  // Objects made during the unload (by OnDisable or OnDestroy) go with it.
  engine_.FlushDestroys();
  while (!s->roots().empty()) {
    for (GameObject* r : std::vector<GameObject*>(s->roots())) engine_.Destroy(r);
    engine_.FlushDestroys();
  }
  s->loaded_ = false;
  // Avoids a dangling pointer; the next LoadNow fills the gap even when additive.
  if (active_ == s) active_ = nullptr;
  auto it = std::find_if(loaded_.begin(), loaded_.end(), [&](auto& p) { return p.get() == s; });
  // Destroys the Scene, so s must not be used after this.
  if (it != loaded_.end()) loaded_.erase(it);
}

void SceneManager::UnloadAll() {
  syncRequests_.clear();
  asyncRequests_.clear();
  while (!loaded_.empty()) Unload(loaded_.back().get());
  for (GameObject* r : std::vector<GameObject*>(survivors_->roots())) engine_.Destroy(r);
  engine_.FlushDestroys();
}

void SceneManager::LoadScene(const std::string& nameOrFile, LoadMode mode) {
  if (!ResolvePath(nameOrFile)) {
    Log::Error(NotInBuild(nameOrFile));
    return;
  }
  syncRequests_.push_back({nameOrFile, mode});
}

void SceneManager::LoadScene(int buildIndex, LoadMode mode) {
  if (buildIndex < 0 || buildIndex >= static_cast<int>(buildScenes_.size())) {
    Log::Error("Scene with build index " + std::to_string(buildIndex) + " couldn't be loaded because it is not in the build");
    return;
  }
  // Goes on by name, so a file registered under that name is used here too.
  LoadScene(buildScenes_[static_cast<size_t>(buildIndex)], mode);
}

std::shared_ptr<AsyncLoad> SceneManager::LoadSceneAsync(const std::string& nameOrFile, LoadMode mode) {
  auto op = std::make_shared<AsyncLoad>();
  op->name_ = nameOrFile;
  op->mode_ = mode;
  if (!ResolvePath(nameOrFile)) {
    Log::Error(NotInBuild(nameOrFile));
    // Returned already finished and never queued, so a caller polling isDone stops at once.
    op->failed_ = true;
    op->done_ = true;
    return op;
  }
  // With frameCount at 10, a request is due in frame 10 when made inside the frame and in frame 11
  // when made between frames.
  op->dueFrame_ = engine_.inFrame() ? engine_.frameCount() : engine_.frameCount() + 1;
  asyncRequests_.push_back(op);
  return op;
}

void SceneManager::BeginFrame() {
  for (auto& op : asyncRequests_)
    if (op->dueFrame_ <= engine_.frameCount()) op->progress_ = 0.9f;
}

// Catches LoadError per request, so one bad scene does not stop the others in the queue.
void SceneManager::Complete(const std::string& name, LoadMode mode) {
  try {
    LoadNow(name, mode);
  } catch (const LoadError& e) {
    Log::Error(e.what());
  }
}

void SceneManager::ProcessLoads(bool endOfFrame) {
  // New requests made by the loaded scenes' creation wait for their turn.
  std::vector<SyncRequest> sync;
  sync.swap(syncRequests_);
  for (const SyncRequest& r : sync) Complete(r.name, r.mode);
  if (!endOfFrame) return;
  // Due requests are moved out first, since LoadNow can run code that appends to asyncRequests_
  // and would invalidate the iterator. Such additions wait for a later call.
  std::vector<std::shared_ptr<AsyncLoad>> due;
  for (auto it = asyncRequests_.begin(); it != asyncRequests_.end();) {
    if ((*it)->dueFrame_ <= engine_.frameCount()) {
      due.push_back(*it);
      it = asyncRequests_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto& op : due) {
    try {
      LoadNow(op->name_, op->mode_);
      op->progress_ = 1.0f;
    } catch (const LoadError& e) {
      Log::Error(e.what());
      // Progress keeps its last value on failure; done_ is set either way.
      op->failed_ = true;
    }
    op->done_ = true;
  }
}

std::vector<Scene*> SceneManager::loadedScenes() const {
  std::vector<Scene*> out;
  for (auto& s : loaded_) out.push_back(s.get());
  out.push_back(survivors_.get());
  return out;
}

void SceneManager::DontDestroyOnLoad(GameObject* go) {
  if (!go) return;
  if (go->transform().parent()) {
    Log::Warning("DontDestroyOnLoad only works for root GameObjects or components on root GameObjects.");
    return;
  }
  Scene* from = go->scene();
  // Already a survivor: going on would remove and add the same root again.
  if (from == survivors_.get()) return;
  if (from) from->RemoveRoot(go);
  Transform::MoveTreeToScene(*go, from, survivors_.get());
  survivors_->AddRoot(go);
}

std::vector<Component*> SceneManager::FindAll(const TypeInfo* type, bool includeInactive) const {
  std::vector<Component*> out;
  for (Scene* s : loadedScenes())
    for (const auto& go : s->objects())
      if (includeInactive || go->activeInHierarchy())
        for (const auto& c : go->components())
          if (c->type() && c->type()->IsA(type)) out.push_back(c.get());
  return out;
}

// Walks in the same order as FindAll, so it returns what would be that list's first element.
Component* SceneManager::FindFirst(const TypeInfo* type, bool includeInactive) const {
  for (Scene* s : loadedScenes())
    for (const auto& go : s->objects())
      if (includeInactive || go->activeInHierarchy())
        for (const auto& c : go->components())
          if (c->type() && c->type()->IsA(type)) return c.get();
  return nullptr;
}

GameObject* SceneManager::FindWithTag(const std::string& tag) const {
  for (Scene* s : loadedScenes())
    for (const auto& go : s->objects())
      if (go->activeInHierarchy() && go->tag() == tag) return go.get();
  return nullptr;
}

// Here go has already matched parts[i - 1], and i is the next part to find. It backtracks among
// siblings of equal name: for "A/B/C" with two B children, the second is tried when the first has
// no C.
static GameObject* Descend(GameObject* go, const std::vector<std::string>& parts, size_t i) {
  if (i == parts.size()) return go;
  for (Transform* c : go->transform().children())
    if (c->gameObject().name() == parts[i])
      if (GameObject* found = Descend(&c->gameObject(), parts, i + 1)) return found;
  return nullptr;
}

GameObject* SceneManager::FindPath(const std::string& path) const {
  std::vector<std::string> parts;
  size_t start = 0;
  while (true) {
    size_t slash = path.find('/', start);
    // On the last part slash is npos, and substr cuts the oversized length to the end of the
    // string. There is always at least one part, so parts[0] below is valid even for an empty
    // path.
    parts.push_back(path.substr(start, slash - start));
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  for (Scene* s : loadedScenes())
    for (GameObject* r : s->roots())
      if (r->name() == parts[0])
        if (GameObject* found = Descend(r, parts, 1)) return found;
  return nullptr;
}

}  // namespace engine
