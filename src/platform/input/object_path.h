#pragma once
// A scene object's path as recordings name it: the names from a root down,
// separated by '/'. Roots are taken from the loaded scenes in order, the
// survivors last. A name that earlier siblings (or earlier roots) share
// carries its place among them, "Ok[1]" for the second; '/', '[' and '\'
// inside a name are escaped with '\'. Unlike a scenario's path, it names
// one object even where names repeat.

#include <string>
#include <string_view>

namespace engine {

class GameObject;
class SceneManager;

std::string ObjectPath(const GameObject& go);
// Null when no object has that path now.
GameObject* FindObjectPath(const SceneManager& scenes, std::string_view path);

}  // namespace engine
