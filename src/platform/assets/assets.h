#pragma once
// Loads assets from files under the assets folder, once per path. PNG and
// JPEG files become textures (or sprites, when a sprite is wanted), WAV
// files sound clips, "*.material.json" files materials. Other kinds (timeline
// assets, state machines) register a loader for their file suffix.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace engine {

class Asset;
class TypeInfo;

class Assets {
 public:
  explicit Assets(std::string root) : root_(std::move(root)) {}

  // Throws LoadError naming the path when the file is missing or unreadable,
  // when it is not the wanted kind, or when it names itself through other
  // asset files (a cycle).
  std::shared_ptr<Asset> Load(const std::string& path, const TypeInfo* want);
  std::string FullPath(const std::string& path) const;
  // A path beginning "./" names a file beside `namingFile` (a scene or an
  // asset file): it becomes that absolute path; others stay as they are.
  static std::string Relative(const std::string& path, const std::string& namingFile);
  // Forgets loaded textures, sprites and sounds that nothing else holds any
  // more (a later load reads them again). Materials stay: code changes them
  // at run time and other scenes see those changes. Returns how many went.
  size_t UnloadUnused();
  const std::string& root() const { return root_; }
  // Whether loads keep what only drawing needs (model vertices and images).
  // Off by default: the headless game and the tests never hold them; the
  // desktop frontend turns it on before the first scene loads.
  bool loadGraphics() const { return loadGraphics_; }
  void setLoadGraphics(bool on) { loadGraphics_ = on; }

  using Loader = std::function<std::shared_ptr<Asset>(const std::string& fullPath, const std::string& path)>;
  // Loader for files whose name ends in `suffix`, e.g. ".timeline.json".
  static void RegisterLoader(const std::string& suffix, Loader loader);

 private:
  std::string root_;
  bool loadGraphics_ = false;
  std::map<std::string, std::shared_ptr<Asset>> cache_;
  std::vector<std::pair<std::string, std::string>> reading_;  // files being read, outermost first: full path, path
};

}  // namespace engine
