/*
 * Writes an object's place in the hierarchy as a text path and finds the object again from such a
 * path. ObjectPath joins one Segment per level, root first; FindObjectPath splits the text into
 * steps and picks one object per level. Both count same-named siblings in list order, with roots
 * running across all loaded scenes, so a path is only sure to lead back while names and order stay
 * the same.
 */
#include "platform/input/object_path.h"

#include <vector>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/core/scene_manager.h"

namespace engine {

namespace {

// With neither a parent nor a current engine the list is empty, and Segment then adds no index.
std::vector<GameObject*> Siblings(const GameObject& go) {
  std::vector<GameObject*> out;
  if (Transform* p = go.transform().parent()) {
    for (Transform* c : p->children()) out.push_back(&c->gameObject());
  } else if (Engine* e = Engine::CurrentOrNull()) {
    for (Scene* s : e->scenes().loadedScenes())
      for (GameObject* r : s->roots()) out.push_back(r);
  }
  return out;
}

std::string Segment(const GameObject& go) {
  std::string out;
  for (char c : go.name()) {
    if (c == '/' || c == '[' || c == '\\') out += '\\';
    out += c;
  }
  // Counts namesakes ahead of this object: the third Wheel becomes Wheel[2], the first stays plain
  // Wheel.
  int earlier = 0;
  for (GameObject* s : Siblings(go)) {
    if (s == &go) break;
    if (s->name() == go.name()) ++earlier;
  }
  if (earlier > 0) {
    out += '[';
    out += std::to_string(earlier);
    out += ']';
  }
  return out;
}

struct Step {
  std::string name;
  int index = 0;
};

// False for a path that no ObjectPath could have written.
bool Split(std::string_view path, std::vector<Step>& out) {
  Step cur;
  bool escaped = false;
  for (size_t i = 0; i < path.size(); ++i) {
    char c = path[i];
    if (escaped) {
      cur.name += c;
      escaped = false;
    } else if (c == '\\') {
      escaped = true;
    } else if (c == '/') {
      out.push_back(std::move(cur));
      cur = Step{};
    } else if (c == '[') {
      size_t close = path.find(']', i);
      // At most seven digits fit between the brackets, so n stays below 10,000,000 and cannot
      // overflow.
      if (close == std::string_view::npos || close == i + 1 || close - i > 8) return false;
      int n = 0;
      for (size_t k = i + 1; k < close; ++k) {
        if (path[k] < '0' || path[k] > '9') return false;
        n = n * 10 + (path[k] - '0');
      }
      cur.index = n;
      i = close;
      // An index must end its segment.
      if (i + 1 < path.size() && path[i + 1] != '/') return false;
    } else {
      cur.name += c;
    }
  }
  if (escaped) return false;
  // The last step has no slash to push it. Doing so here also means success leaves at least one
  // step, which steps[0] in FindObjectPath relies on.
  out.push_back(std::move(cur));
  return true;
}

template <class Range>
GameObject* Pick(const Range& candidates, const Step& step) {
  // Advances only on a name match, so index 2 picks the third namesake.
  int seen = 0;
  for (GameObject* go : candidates)
    if (go->name() == step.name && seen++ == step.index) return go;
  return nullptr;
}

}  // namespace

std::string ObjectPath(const GameObject& go) {
  std::string path = Segment(go);
  for (Transform* p = go.transform().parent(); p; p = p->parent()) path = Segment(p->gameObject()) + "/" + path;
  return path;
}

GameObject* FindObjectPath(const SceneManager& scenes, std::string_view path) {
  std::vector<Step> steps;
  if (path.empty() || !Split(path, steps)) return nullptr;
  std::vector<GameObject*> roots;
  for (Scene* s : scenes.loadedScenes())
    for (GameObject* r : s->roots()) roots.push_back(r);
  GameObject* go = Pick(roots, steps[0]);
  // A failed Pick leaves go null, which ends the descent and becomes the result.
  for (size_t i = 1; go && i < steps.size(); ++i) {
    std::vector<GameObject*> children;
    for (Transform* c : go->transform().children()) children.push_back(&c->gameObject());
    go = Pick(children, steps[i]);
  }
  return go;
}

}  // namespace engine
