#pragma once
// Draws shaped lines (TextShaper) through Dear ImGui's draw lists from a
// texture of glyphs of our own: each glyph of each face at each pixel size
// is rasterised by FreeType once, when first drawn, into a 1024 x 1024
// texture (white, coverage in alpha, so the draw colour tints it). A full
// atlas starts over at the next frame; until then glyphs that do not fit are
// left out.
//
// Needs the GL context of the frontend that owns it.

#include <cstdint>
#include <unordered_map>

#include "desktop/text_shaper.h"

struct ImDrawList;

namespace desktop {

class GlyphAtlas {
 public:
  explicit GlyphAtlas(TextShaper& shaper);
  ~GlyphAtlas();
  GlyphAtlas(const GlyphAtlas&) = delete;
  GlyphAtlas& operator=(const GlyphAtlas&) = delete;

  // `line` with its baseline starting at (x, y), window pixels.
  void Draw(ImDrawList* dl, const ShapedLine& line, float x, float y, uint32_t colour);
  // Called once a frame: a full atlas is cleared here, never while a frame's draw lists point into it.
  void BeginFrame();

 private:
  struct Slot {
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
    int width = 0, height = 0, left = 0, top = 0;
    bool fits = false;
  };
  const Slot& SlotFor(int face, uint32_t glyph, int pixels);

  static constexpr int kSize = 1024;
  TextShaper& shaper_;
  unsigned texture_ = 0;
  int penX_ = 1, penY_ = 1, rowHeight_ = 0;
  bool full_ = false;
  std::unordered_map<uint64_t, Slot> slots_;
};

}  // namespace desktop
