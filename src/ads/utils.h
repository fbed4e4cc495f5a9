#pragma once
// The cross-promotion cache files in the data folder and turning a cached
// icon into a sprite. Paths are only ever made inside the data folder, and
// only from ids that pass IsSafeAppId; otherwise they are empty.

#include <memory>
#include <string>

#include "ads/in_house.h"

namespace engine {
class Texture2D;
class Sprite;
}  // namespace engine

class Utils {
 public:
  // kind name + "_MoreApps.json"
  static std::string GetSettingsFilePath(InHouse kind);
  static bool ConfigFileExists(InHouse kind);
  // kind name + "Image" + id + ".png" (whatever format the bytes are)
  static std::string GetImagePath(InHouse kind, const std::string& id);
  // The decoded PNG or JPEG file, or null when it is missing or not an image.
  static std::shared_ptr<engine::Texture2D> LoadPNG(const std::string& path);
  static std::shared_ptr<engine::Sprite> SpriteFromTex2d(const std::shared_ptr<engine::Texture2D>& texture);
  static std::shared_ptr<engine::Sprite> GetSprite(const std::string& path);
  static std::shared_ptr<engine::Sprite> GetPromoSprite(InHouse kind, const std::string& id);
  // Whether `bytes` decode as an image (what a download must pass before it is cached).
  static bool IsImage(const std::string& bytes);
};
