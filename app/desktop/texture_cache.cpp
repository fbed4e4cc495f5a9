/*
 * Keeps one GL texture for each asset address in entries_, plus a 1x1 white one that stands in for
 * missing or malformed pixels. Get checks an entry against the asset on each call and uploads
 * again on a mismatch, while Sweep deletes entries whose asset has gone. Construction, destruction
 * and both calls issue GL commands, so they need the context current.
 */
#include "desktop/texture_cache.h"

#include <vector>

namespace desktop {

static GLuint Upload(int w, int h, const uint8_t* rgba) {
  GLuint id = 0;
  glGenTextures(1, &id);
  glBindTexture(GL_TEXTURE_2D, id);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  glGenerateMipmap(GL_TEXTURE_2D);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  return id;
}

TextureCache::TextureCache() {
  const uint8_t px[4] = {255, 255, 255, 255};
  white_ = Upload(1, 1, px);
}

TextureCache::~TextureCache() {
  for (auto& [k, e] : entries_) glDeleteTextures(1, &e.id);
  glDeleteTextures(1, &white_);
}

GLuint TextureCache::Get(const std::shared_ptr<engine::Texture2D>& t) {
  if (!t) return white_;
  size_t want = static_cast<size_t>(t->width) * t->height * 4;
  // The buffer must hold exactly four bytes a pixel: 64 by 32 needs 8192.
  if (t->width <= 0 || t->height <= 0 || t->rgba.size() != want) return white_;
  Entry& e = entries_[t.get()];
  // The map key is a bare address, which a new asset can reuse after the old one dies; comparing
  // the locked weak pointer catches that.
  bool same = e.id && e.asset.lock() == t && e.pixels == t->rgba.data() && e.size == t->rgba.size();
  if (!same) {
    if (e.id) glDeleteTextures(1, &e.id);
    e.id = Upload(t->width, t->height, t->rgba.data());
    e.asset = t;
    e.pixels = t->rgba.data();
    e.size = t->rgba.size();
  }
  return e.id;
}

void TextureCache::Sweep() {
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (it->second.asset.expired()) {
      glDeleteTextures(1, &it->second.id);
      it = entries_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace desktop
