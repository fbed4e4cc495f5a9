#pragma once
// Draws the UI trees through Dear ImGui's background draw list: images
// (sprite or colour, filled by fillAmount), buttons (their image, greyed
// while not pressable), sliders (a bar filled to the value) and texts
// (size, colour, alignment, wrapped to their rectangle), each faded by its
// groups' alpha. A text is shown in the player's language (its entry in the
// string table, else as it is); one in a script ImGui's font cannot draw
// (Devanagari) is shaped and drawn from the glyph atlas.

#include <string>
#include <vector>

#include "desktop/ui_layout.h"

struct ImFont;
struct ImDrawList;

namespace engine {
class StringTable;
}

namespace desktop {

class GlyphAtlas;
class TextShaper;
class TextureCache;

// A text as it is drawn: its lines in window pixels.
struct TextLayout {
  struct Line {
    std::string text;
    float x = 0, y = 0, width = 0;  // top-left of the line's glyph box
    bool shaped = false;            // drawn from the shaper's glyphs, not ImGui's font
  };
  std::vector<Line> lines;
  float pixels = 0, lineHeight = 0;
  ScreenRect ink;  // the box round every line that holds glyphs (zero when there are none)
};

class UiRenderer {
 public:
  // Adds the fonts to ImGui's atlas; call before the atlas is built.
  void LoadFonts();
  // Where shaped texts come from and what they are translated by (any may be null).
  void SetText(TextShaper* shaper, GlyphAtlas* atlas, const engine::StringTable* strings) {
    shaper_ = shaper;
    atlas_ = atlas;
    strings_ = strings;
  }
  // `text` as the player reads it: through the string table.
  std::string Shown(const std::string& text) const;
  // One line of text for the frontend's own panels, translated and shaped
  // as UI texts are: at (x, y), the top of its box, `align` 0 left, 0.5
  // centred, 1 right of x. Returns its width.
  float DrawLine(ImDrawList* dl, const std::string& text, float x, float y, float pixels, unsigned colour,
                 float align = 0, bool translate = true);
  float LineWidth(const std::string& text, float pixels, bool translate = true) const;
  void Draw(const std::vector<UiItem>& items, TextureCache& textures);
  // Where the Text on `item` puts its lines: broken at newlines, wrapped at
  // its rectangle's width, aligned in it.
  TextLayout LayoutText(const UiItem& item) const;

 private:
  void DrawText(ImDrawList* dl, const UiItem& item);
  ImFont* FontFor(float pixels) const;

  ImFont* small_ = nullptr;
  ImFont* large_ = nullptr;
  TextShaper* shaper_ = nullptr;
  GlyphAtlas* atlas_ = nullptr;
  const engine::StringTable* strings_ = nullptr;
};

}  // namespace desktop
