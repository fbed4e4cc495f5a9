/*
 * Names, finds and decodes the cached files of the cross-promotion slots. GetPromoSprite runs the
 * whole chain from id to path, from file bytes to texture and from texture to sprite. A failed
 * step yields an empty path or null, which the next step accepts and passes on, so a caller needs
 * to test only the final result. IsImage and LoadPNG share Decode, so a download is judged by the
 * same rules as the later load.
 */
#include "ads/utils.h"

#include <stb_image.h>

#include <filesystem>

#include "ads/cross_promo_descriptor.h"
#include "platform/assets/asset.h"
#include "platform/core/engine.h"
#include "platform/device/device.h"
#include "platform/persist/atomic_file.h"

namespace {

// An empty result means there is no data folder. The name must be a bare file name, since joining
// an absolute path would discard the folder.
std::string DataFile(const std::string& name) {
  const std::string& dir = engine::Engine::Current().device().persistentDataPath();
  if (dir.empty()) return "";
  return (std::filesystem::path(dir) / name).string();
}

// Icons are small; anything bigger than this is not one of ours.
constexpr int kMaxIconSide = 4096;

}  // namespace

const char* InHouseName(InHouse kind) {
  switch (kind) {
    case InHouse::TopBanner: return "TopBanner";
    case InHouse::SmartBanner: return "SmartBanner";
    case InHouse::Icon: return "Icon";
    case InHouse::Big: return "Big";
    case InHouse::Native: return "Native";
    case InHouse::InhouseAd: return "InhouseAd";
    case InHouse::AppOpen: return "AppOpen";
  }
  // Reached only by a value outside the enumerators, which then shares the file names of
  // InhouseAd.
  return "InhouseAd";
}

std::string Utils::GetSettingsFilePath(InHouse kind) { return DataFile(std::string(InHouseName(kind)) + "_MoreApps.json"); }

bool Utils::ConfigFileExists(InHouse kind) {
  std::string path = GetSettingsFilePath(kind);
  // Passing an error code makes a failed lookup answer false instead of throwing.
  std::error_code ec;
  return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

std::string Utils::GetImagePath(InHouse kind, const std::string& id) {
  // The id becomes part of a file name, so it is checked before any path is built from it.
  if (!IsSafeAppId(id)) return "";
  return DataFile(std::string(InHouseName(kind)) + "Image" + id + ".png");
}

namespace {

// RGBA pixels of a PNG or JPEG of a sensible size, or null.
stbi_uc* Decode(const std::string& bytes, int* w, int* h) {
  int n = 0;
  auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
  int len = static_cast<int>(bytes.size());
  // The image header is read first, so an oversized picture is refused before its pixels are
  // decoded. At the limit, 4096 x 4096 x 4 bytes come to 64 MiB.
  if (!stbi_info_from_memory(data, len, w, h, &n) || *w <= 0 || *h <= 0 || *w > kMaxIconSide || *h > kMaxIconSide)
    return nullptr;
  // The 4 forces RGBA whatever channels the file has. The caller owns the buffer and must release
  // it with stbi_image_free.
  return stbi_load_from_memory(data, len, w, h, &n, 4);
}

}  // namespace

// Decodes the pixels in full and discards them, because a readable header does not prove that the
// rest decodes.
bool Utils::IsImage(const std::string& bytes) {
  int w = 0, h = 0;
  stbi_uc* px = Decode(bytes, &w, &h);
  if (!px) return false;
  stbi_image_free(px);
  return true;
}

std::shared_ptr<engine::Texture2D> Utils::LoadPNG(const std::string& path) {
  if (path.empty()) return nullptr;
  auto bytes = engine::ReadWholeFile(path);
  if (!bytes) return nullptr;
  int w = 0, h = 0;
  stbi_uc* px = Decode(*bytes, &w, &h);
  if (!px) return nullptr;
  auto tex = std::make_shared<engine::Texture2D>();
  tex->width = w;
  tex->height = h;
  // Copies four bytes per pixel, 16384 for a 64 x 64 icon, so the decoder's buffer can be freed
  // below. The cast makes the whole product size_t.
  tex->rgba.assign(px, px + static_cast<size_t>(w) * h * 4);
  tex->name = path;
  stbi_image_free(px);
  return tex;
}

std::shared_ptr<engine::Sprite> Utils::SpriteFromTex2d(const std::shared_ptr<engine::Texture2D>& texture) {
  if (!texture) return nullptr;
  // A copy without mip levels; the sprite covers all of it.
  auto copy = std::make_shared<engine::Texture2D>(*texture);
  auto sprite = std::make_shared<engine::Sprite>();
  sprite->texture = copy;
  sprite->name = texture->name;
  return sprite;
}

std::shared_ptr<engine::Sprite> Utils::GetSprite(const std::string& path) { return SpriteFromTex2d(LoadPNG(path)); }

std::shared_ptr<engine::Sprite> Utils::GetPromoSprite(InHouse kind, const std::string& id) {
  return GetSprite(GetImagePath(kind, id));
}
