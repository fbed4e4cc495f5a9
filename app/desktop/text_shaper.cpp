/*
 * Turns UTF-8 text into positioned glyphs with FreeType and HarfBuzz. A line is cut into runs that
 * share a font face, each run is shaped at the wanted pixel size, and one pen carries the
 * horizontal position across them. Results are cached by text and size, and wrapping measures its
 * candidate lines the same way. Face 0 is the general font and face 1, if loaded, serves
 * Devanagari. A face keeps the size last set on it, so the size is set before use.
 */
#include "desktop/text_shaper.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb-ft.h>
#include <hb.h>

#include <algorithm>
#include <cmath>

#include "platform/core/log.h"

namespace desktop {

struct TextShaper::Face {
  FT_Face ft = nullptr;
  hb_font_t* hb = nullptr;
  int pixels = 0;

  ~Face() {
    if (hb) hb_font_destroy(hb);
    if (ft) FT_Done_Face(ft);
  }
  void SetPixels(int px) {
    if (px == pixels) return;
    FT_Set_Pixel_Sizes(ft, 0, static_cast<FT_UInt>(px));
    // HarfBuzz takes its scale from the FreeType face, so without this call it would go on giving
    // advances for the old size.
    hb_ft_font_changed(hb);
    pixels = px;
  }
  bool Has(uint32_t cp) const { return FT_Get_Char_Index(ft, cp) != 0; }
};

namespace {

constexpr size_t kCacheLimit = 4096;

bool IsDevanagari(uint32_t cp) {
  return (cp >= 0x0900 && cp <= 0x097F) || (cp >= 0xA8E0 && cp <= 0xA8FF) || (cp >= 0x1CD0 && cp <= 0x1CFF);
}

// Spaces, digits, punctuation and joiners belong to whichever script is around them.
bool IsCommon(uint32_t cp) {
  // Setting bit 0x20 folds ASCII capitals onto small letters: A, 0x41, becomes 0x61 and is a
  // letter, while 7, 0x37, stays as it is and counts as common.
  return cp < 0x80 ? !((cp | 0x20) >= 'a' && (cp | 0x20) <= 'z') : (cp == 0x200C || cp == 0x200D || cp == 0x00A0);
}

// The next code point of `s` from `i` (advanced past it); U+FFFD for a bad byte.
uint32_t Next(std::string_view s, size_t& i) {
  auto b = [&](size_t k) { return static_cast<uint8_t>(s[k]); };
  uint8_t c = b(i);
  // n is the number of continuation bytes, or -1 when no lead pattern matches. The bytes E0 A4 A8
  // give n = 2 and then (0x24 << 6) | 0x28 = 0x0928.
  int n = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
  if (n < 0 || i + n >= s.size() + (n == 0 ? 1 : 0)) {
    ++i;
    return 0xFFFD;
  }
  uint32_t cp = n == 0 ? c : c & (0x3F >> n);
  for (int k = 1; k <= n; ++k) {
    if ((b(i + k) & 0xC0) != 0x80) {
      ++i;
      return 0xFFFD;
    }
    cp = (cp << 6) | (b(i + k) & 0x3F);
  }
  i += n + 1;
  return cp;
}

}  // namespace

std::vector<std::string> TextShaper::DefaultFonts() {
  return {"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
          "/usr/share/fonts/truetype/noto/NotoSansDevanagari-Bold.ttf"};
}

TextShaper::TextShaper(std::vector<std::string> files) {
  FT_Library lib = nullptr;
  if (FT_Init_FreeType(&lib) != 0) {
    engine::Log::Warning("text: FreeType did not start; texts in other scripts are not shown");
    return;
  }
  library_ = lib;
  ok_ = !files.empty();
  for (const std::string& file : files) {
    auto f = std::make_unique<Face>();
    if (FT_New_Face(lib, file.c_str(), 0, &f->ft) != 0) {
      engine::Log::Warning("text: cannot open the font " + file + "; texts that need it are not shown");
      f->ft = nullptr;
      ok_ = false;
      // The empty slot keeps the indices equal to the order of the files; FaceFor() counts on face
      // 1 being the second file.
      faces_.push_back(nullptr);
      continue;
    }
    f->hb = hb_ft_font_create_referenced(f->ft);
    f->SetPixels(24);
    faces_.push_back(std::move(f));
  }
}

TextShaper::~TextShaper() {
  // The faces must go first, since FT_Done_FreeType destroys the library they belong to.
  faces_.clear();
  if (library_) FT_Done_FreeType(static_cast<FT_Library>(library_));
}

bool TextShaper::ok() const { return ok_; }
int TextShaper::faceCount() const { return static_cast<int>(faces_.size()); }

void* TextShaper::FaceAt(int face, int pixels) {
  if (face < 0 || face >= faceCount() || !faces_[face]) return nullptr;
  faces_[face]->SetPixels(pixels);
  return faces_[face]->ft;
}

bool TextShaper::NeedsShaping(std::string_view s) {
  for (size_t i = 0; i < s.size();)
    if (Next(s, i) > 0x07FF) return true;
  return false;
}

int TextShaper::FaceFor(uint32_t cp, int current) const {
  bool devanagari = faces_.size() > 1 && faces_[1];
  if (devanagari && IsDevanagari(cp)) return 1;
  // Staying with the current face spares a new run at each space or digit, as long as that face
  // has the glyph.
  if (IsCommon(cp) && current > 0 && faces_[current] && faces_[current]->Has(cp)) return current;
  return 0;
}

const ShapedLine& TextShaper::Shape(const std::string& text, float pixels) {
  int px = std::max(1, static_cast<int>(std::lround(pixels)));
  std::string key = text;
  // The zero byte parts text from size; without it "a1" at 2 pixels and "a" at 12 would share a
  // key.
  key.push_back('\0');
  key += std::to_string(px);
  if (auto it = cache_.find(key); it != cache_.end()) return it->second;
  // This drops every line at once, so a reference returned earlier must not be kept across another
  // call.
  if (cache_.size() >= kCacheLimit) cache_.clear();
  ShapedLine& line = cache_[key];
  line.pixels = px;
  if (!faces_.empty() && faces_[0]) {
    // Runs of one face; a run that starts with common characters takes the face of what follows.
    struct Run {
      size_t begin, end;
      int face;
    };
    std::vector<Run> runs;
    int current = -1;
    for (size_t i = 0; i < text.size();) {
      size_t at = i;
      uint32_t cp = Next(text, i);
      int face = FaceFor(cp, current < 0 ? 0 : current);
      if (current < 0 && IsCommon(cp)) {
        // Looks ahead to the first character with a script of its own. In digits followed by a
        // Devanagari word, the first digit takes face 1 if that face has it, and the rest follow.
        for (size_t j = i; j < text.size();) {
          uint32_t ahead = Next(text, j);
          if (!IsCommon(ahead)) {
            face = FaceFor(ahead, 0);
            if (face > 0 && !(faces_[face] && faces_[face]->Has(cp))) face = 0;
            break;
          }
        }
      }
      if (runs.empty() || runs.back().face != face) runs.push_back({at, i, face});
      else runs.back().end = i;
      current = face;
    }
    float pen = 0;
    for (const Run& r : runs) {
      Face* f = faces_[r.face] ? faces_[r.face].get() : faces_[0].get();
      f->SetPixels(px);
      // FreeType's metrics are in 64ths of a pixel, and its descender is negative below the
      // baseline, so the next line turns the sign.
      line.ascent = std::max(line.ascent, f->ft->size->metrics.ascender / 64.0f);
      line.descent = std::max(line.descent, -f->ft->size->metrics.descender / 64.0f);
      hb_buffer_t* buf = hb_buffer_create();
      // The whole text as context, so a run's edges shape as they would inside it.
      hb_buffer_add_utf8(buf, text.data(), static_cast<int>(text.size()), static_cast<unsigned>(r.begin),
                         static_cast<int>(r.end - r.begin));
      hb_buffer_guess_segment_properties(buf);
      hb_shape(f->hb, buf, nullptr, 0);
      unsigned n = 0;
      hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buf, &n);
      hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buf, &n);
      for (unsigned k = 0; k < n; ++k) {
        ShapedGlyph g;
        g.face = r.face;
        g.glyph = info[k].codepoint;
        g.cluster = info[k].cluster;
        g.x = pen + pos[k].x_offset / 64.0f;
        g.y = -pos[k].y_offset / 64.0f;
        pen += pos[k].x_advance / 64.0f;
        line.glyphs.push_back(g);
      }
      hb_buffer_destroy(buf);
    }
    line.width = pen;
  }
  return line;
}

std::vector<std::string> TextShaper::Wrap(const std::string& text, float pixels, float width) {
  std::vector<std::string> lines;
  size_t start = 0;
  // The <= lets a text that is empty or ends in a newline still give its last, empty line.
  while (start <= text.size()) {
    size_t nl = text.find('\n', start);
    std::string para = text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
    std::string line;
    size_t i = 0;
    while (i <= para.size()) {
      size_t sp = para.find(' ', i);
      std::string word = para.substr(i, sp == std::string::npos ? std::string::npos : sp - i);
      if (!word.empty()) {
        std::string candidate = line.empty() ? word : line + " " + word;
        // An empty line takes any word, so one wider than the width gets a line to itself instead
        // of being cut.
        if (line.empty() || Shape(candidate, pixels).width <= width) {
          line = std::move(candidate);
        } else {
          lines.push_back(std::move(line));
          line = word;
        }
      }
      if (sp == std::string::npos) break;
      i = sp + 1;
    }
    lines.push_back(std::move(line));
    if (nl == std::string::npos) break;
    start = nl + 1;
  }
  return lines;
}

}  // namespace desktop
