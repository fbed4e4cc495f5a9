#pragma once
// Text in any script the game shows, shaped by HarfBuzz from FreeType faces:
// Noto Sans Devanagari for Devanagari, DejaVu Sans for everything else.
// Dear ImGui draws one glyph per code point, which breaks Devanagari's
// conjuncts and the vowel signs that go before or above a consonant; a
// shaped line holds the font's own glyphs in the order they are seen, placed
// where the font puts them. GlyphAtlas draws them.
//
// One per frontend (FreeType faces are not shared between threads).

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace desktop {

struct ShapedGlyph {
  int face = 0;          // which of the shaper's faces
  uint32_t glyph = 0;    // the face's glyph id; 0 when the font has none for the text
  float x = 0, y = 0;    // from the line's start on its baseline, in pixels, y down
  uint32_t cluster = 0;  // byte offset in the text of the code points it shows
};

struct ShapedLine {
  std::vector<ShapedGlyph> glyphs;
  float width = 0;                // advance in pixels
  float ascent = 0, descent = 0;  // of the faces the line uses, in pixels
  int pixels = 0;
};

class TextShaper {
 public:
  // The faces, as font files; the first is the fallback for code points no
  // other face claims. The default pair is Debian's DejaVu and Noto.
  explicit TextShaper(std::vector<std::string> fontFiles = DefaultFonts());
  ~TextShaper();
  TextShaper(const TextShaper&) = delete;
  TextShaper& operator=(const TextShaper&) = delete;

  static std::vector<std::string> DefaultFonts();
  // Every face opened.
  bool ok() const;

  // `utf8` as one line at `pixels` (rounded to whole pixels). The reference
  // stays valid until the next call.
  const ShapedLine& Shape(const std::string& utf8, float pixels);
  // Broken into lines no wider than `width`: at newlines, then at spaces (a
  // word wider than the line stands on a line of its own).
  std::vector<std::string> Wrap(const std::string& utf8, float pixels, float width);

  // Whether the text holds code points beyond what ImGui's font draws
  // faithfully (anything past U+07FF: Devanagari and the like).
  static bool NeedsShaping(std::string_view utf8);

  // For the atlas: a face set to `pixels`, as FreeType's FT_Face.
  void* FaceAt(int face, int pixels);
  int faceCount() const;

 private:
  struct Face;
  int FaceFor(uint32_t codepoint, int current) const;

  void* library_ = nullptr;
  std::vector<std::unique_ptr<Face>> faces_;
  std::unordered_map<std::string, ShapedLine> cache_;
  bool ok_ = false;
};

}  // namespace desktop
