#pragma once
// Shared content: textures, sprites, materials, sounds. Scene data names
// them by path under assets/ ({"asset": "..."}) or makes them in place
// ({"new": "Material", "fields": {...}}). Loaded assets are cached by path and
// shared; a material is shared by every renderer that uses it, so changing
// its texture shows everywhere (the driver skins rely on this).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/type_builder_fwd.h"
#include "platform/math/vec.h"

namespace engine {

class Asset {
 public:
  virtual ~Asset() = default;
  virtual const TypeInfo* assetType() const = 0;
  std::string path;  // empty for assets made in place
  std::string name;
};

#define RK_ASSET(T)                                                  \
 public:                                                             \
  static constexpr const char* kTypeName = #T;                       \
  const ::engine::TypeInfo* assetType() const override;              \
  static void Describe(::engine::TypeBuilder<T>& b);                 \
  friend struct ::engine::TypeAccess;

class Texture2D : public Asset {
  RK_ASSET(Texture2D)
  int width = 2;
  int height = 2;
  std::vector<uint8_t> rgba;  // width * height * 4; empty: plain white
};

class Sprite : public Asset {
  RK_ASSET(Sprite)
  std::shared_ptr<Texture2D> texture;
};

class Material : public Asset {
  RK_ASSET(Material)
  Color color;
  std::shared_ptr<Texture2D> mainTexture;
};

class AudioClip : public Asset {
  RK_ASSET(AudioClip)
  float length = 0;  // seconds
  int channels = 1;
  int frequency = 22050;
  std::vector<int16_t> samples;  // interleaved; empty: silent
};

}  // namespace engine
