/*
 * Turns shaped glyphs into textured quads, packing their bitmaps into one texture in rows from
 * left to right. Draw asks SlotFor for each glyph, which rasterises and uploads it on a miss and
 * otherwise returns the stored slot. Both placing and starting over work on the pen position and
 * row height. When no room is left SlotFor sets full_, and BeginFrame acts on it, so BeginFrame
 * has to come before a frame's first Draw.
 */
#include "desktop/glyph_atlas.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "desktop/gl.h"

namespace desktop {

GlyphAtlas::GlyphAtlas(TextShaper& shaper) : shaper_(shaper) {
  glGenTextures(1, &texture_);
  glBindTexture(GL_TEXTURE_2D, texture_);
  std::vector<uint8_t> clear(static_cast<size_t>(kSize) * kSize * 4, 0);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kSize, kSize, 0, GL_RGBA, GL_UNSIGNED_BYTE, clear.data());
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

GlyphAtlas::~GlyphAtlas() {
  if (texture_) glDeleteTextures(1, &texture_);
}

void GlyphAtlas::BeginFrame() {
  if (!full_) return;
  slots_.clear();
  penX_ = penY_ = 1;
  rowHeight_ = 0;
  full_ = false;
}

const GlyphAtlas::Slot& GlyphAtlas::SlotFor(int face, uint32_t glyph, int pixels) {
  // Face in the top byte, pixel size in bits 32 to 47, glyph index in the low 32: face 1, size 24,
  // glyph 5 gives 0x0100001800000005.
  uint64_t key = (uint64_t(face) << 56) | (uint64_t(pixels & 0xFFFF) << 32) | glyph;
  if (auto it = slots_.find(key); it != slots_.end()) return it->second;
  // Stored before loading, so a glyph that fails to load or has no pixels keeps fits false and is
  // not rasterised again at each draw.
  Slot& slot = slots_[key];
  auto* ft = static_cast<FT_Face>(shaper_.FaceAt(face, pixels));
  if (!ft || FT_Load_Glyph(ft, glyph, FT_LOAD_RENDER) != 0) return slot;
  const FT_Bitmap& bm = ft->glyph->bitmap;
  slot.width = static_cast<int>(bm.width);
  slot.height = static_cast<int>(bm.rows);
  slot.left = ft->glyph->bitmap_left;
  slot.top = ft->glyph->bitmap_top;
  if (slot.width == 0 || slot.height == 0) return slot;  // a space: nothing to draw
  // The spare pixel keeps linear filtering from picking up a neighbour. At penX_ 1000 a width of
  // 23 still fits (1024), while 24 starts a new row.
  if (penX_ + slot.width + 1 > kSize) {
    penX_ = 1;
    penY_ += rowHeight_ + 1;
    rowHeight_ = 0;
  }
  if (penY_ + slot.height + 1 > kSize) {
    full_ = true;
    slots_.erase(key);  // try again once the atlas starts over
    static const Slot none;
    return none;
  }
  std::vector<uint8_t> rgba(static_cast<size_t>(slot.width) * slot.height * 4, 255);
  for (int y = 0; y < slot.height; ++y)
    for (int x = 0; x < slot.width; ++x)
      rgba[(static_cast<size_t>(y) * slot.width + x) * 4 + 3] = bm.buffer[y * bm.pitch + x];
  glBindTexture(GL_TEXTURE_2D, texture_);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexSubImage2D(GL_TEXTURE_2D, 0, penX_, penY_, slot.width, slot.height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  slot.u0 = float(penX_) / kSize;
  slot.v0 = float(penY_) / kSize;
  slot.u1 = float(penX_ + slot.width) / kSize;
  slot.v1 = float(penY_ + slot.height) / kSize;
  slot.fits = true;
  penX_ += slot.width + 1;
  rowHeight_ = std::max(rowHeight_, slot.height);
  return slot;
}

void GlyphAtlas::Draw(ImDrawList* dl, const ShapedLine& line, float x, float y, uint32_t colour) {
  auto tex = reinterpret_cast<ImTextureID>(static_cast<intptr_t>(texture_));
  for (const ShapedGlyph& g : line.glyphs) {
    const Slot& s = SlotFor(g.face, g.glyph, line.pixels);
    if (!s.fits) continue;
    // FreeType's top counts upwards from the baseline and window y grows downwards, hence the
    // minus: a baseline at 100.4 with top 12 puts the quad's upper edge at 88. Rounding keeps
    // texels on whole pixels.
    float gx = std::round(x + g.x) + s.left, gy = std::round(y + g.y) - s.top;
    dl->AddImage(tex, ImVec2(gx, gy), ImVec2(gx + s.width, gy + s.height), ImVec2(s.u0, s.v0), ImVec2(s.u1, s.v1),
                 colour);
  }
}

}  // namespace desktop
