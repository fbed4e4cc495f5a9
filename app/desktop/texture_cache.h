#pragma once
// GL textures for the engine's Texture2D assets, uploaded on first use and
// again when a texture's pixels are replaced; dropped once the asset is gone.
// Textures with no pixels draw plain white.

#include <cstdint>
#include <memory>
#include <unordered_map>

#include "desktop/gl.h"
#include "platform/assets/asset.h"

namespace desktop {

class TextureCache {
 public:
  TextureCache();
  ~TextureCache();
  TextureCache(const TextureCache&) = delete;
  TextureCache& operator=(const TextureCache&) = delete;

  GLuint Get(const std::shared_ptr<engine::Texture2D>& t);
  GLuint white() const { return white_; }
  // Frees the textures of assets that no longer exist.
  void Sweep();

 private:
  struct Entry {
    std::weak_ptr<engine::Texture2D> asset;
    GLuint id = 0;
    const uint8_t* pixels = nullptr;
    size_t size = 0;
  };
  std::unordered_map<const engine::Texture2D*, Entry> entries_;
  GLuint white_ = 0;
};

}  // namespace desktop
