/*
 * Turns the UiItem list into ImGui draw commands, in list order so that later items cover earlier
 * ones. Within an item the image or button box comes first, then the slider bar, then the text.
 * LayoutText decides where lines break and sit, and DrawText paints exactly that layout. Text that
 * needs shaping goes through the shaper and glyph atlas, the rest through one of two ImGui fonts,
 * so LoadFonts must run before anything is measured or drawn.
 */
#include "desktop/ui_renderer.h"

#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <filesystem>
#include <string>

#include "desktop/glyph_atlas.h"
#include "desktop/text_shaper.h"
#include "desktop/texture_cache.h"
#include "platform/core/game_object.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/slider.h"
#include "platform/text/string_table.h"
#include "platform/ui/text.h"

namespace desktop {

namespace {

// The two sizes the font is loaded at; FontFor picks between them.
constexpr float kSmallPixels = 26, kLargePixels = 64;
// A shaped line's baseline below the top of its box, in font pixels.
constexpr float kShapedBaseline = 0.86f;

// `shade` darkens the colour only, while `alpha` multiplies the colour's own opacity.
ImU32 Rgba(engine::Color c, float alpha, float shade = 1) {
  return ImGui::ColorConvertFloat4ToU32(
      ImVec4(c.r * shade, c.g * shade, c.b * shade, std::clamp(c.a * alpha, 0.0f, 1.0f)));
}

// The GL texture name travels inside ImGui's opaque texture handle; it is not an address.
ImTextureID TexId(unsigned id) { return reinterpret_cast<ImTextureID>(static_cast<intptr_t>(id)); }

// The corners of a..b turned by the item's angle about its pivot.
struct Quad {
  // Clockwise from the top-left, the order in which the texture corners are passed in Draw.
  ImVec2 p[4];
};
// The signs suit y pointing down: at 90 degrees a point 10 pixels right of the pivot moves to 10
// pixels above it, which is counter-clockwise on the screen.
Quad Turned(const UiItem& item, ImVec2 a, ImVec2 b) {
  float rad = item.angle * engine::kDeg2Rad, c = std::cos(rad), s = std::sin(rad);
  auto turn = [&](float x, float y) {
    float dx = x - item.pivot.x, dy = y - item.pivot.y;
    return ImVec2(item.pivot.x + dx * c + dy * s, item.pivot.y - dx * s + dy * c);
  };
  return {{turn(a.x, a.y), turn(b.x, a.y), turn(b.x, b.y), turn(a.x, b.y)}};
}
bool IsTurned(const UiItem& item) { return std::fabs(item.angle) > 0.01f; }

}  // namespace

void UiRenderer::LoadFonts() {
  ImGuiIO& io = ImGui::GetIO();
  const char* candidates[] = {"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
                              "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"};
  for (const char* path : candidates) {
    if (!std::filesystem::exists(path)) continue;
    // Latin-1 covers the game's texts; the large size keeps titles sharp.
    static const ImWchar ranges[] = {0x0020, 0x00FF, 0x20B9, 0x20B9, 0};
    // ImGui keeps the pointer to the ranges until the atlas is built, which is why the array is
    // static.
    small_ = io.Fonts->AddFontFromFileTTF(path, kSmallPixels, nullptr, ranges);
    large_ = io.Fonts->AddFontFromFileTTF(path, kLargePixels, nullptr, ranges);
    if (small_ && large_) return;
  }
  // No TrueType font on this machine: ImGui's own bitmap font, scaled.
  small_ = large_ = io.Fonts->AddFontDefault();
}

float UiRenderer::LineWidth(const std::string& text, float px, bool translate) const {
  // Callers holding text that has already been translated pass false, so it is not looked up
  // twice.
  const std::string shown = translate ? Shown(text) : text;
  if (shaper_ && shaper_->ok() && TextShaper::NeedsShaping(shown)) return shaper_->Shape(shown, px).width;
  return FontFor(px)->CalcTextSizeA(px, FLT_MAX, 0, shown.c_str(), shown.c_str() + shown.size()).x;
}

float UiRenderer::DrawLine(ImDrawList* dl, const std::string& text, float x, float y, float px, unsigned colour,
                           float align, bool translate) {
  const std::string shown = translate ? Shown(text) : text;
  float w = LineWidth(shown, px, false);
  x -= w * align;
  if (shaper_ && shaper_->ok() && TextShaper::NeedsShaping(shown)) {
    // Without an atlas nothing is drawn, but the caller still gets the width for its layout.
    if (!atlas_) return w;
    const ShapedLine& line = shaper_->Shape(shown, px);
    // The atlas takes a baseline while ImGui takes the top of the box; at 20 pixels the baseline
    // is 17.2 below y.
    atlas_->Draw(dl, line, x, y + kShapedBaseline * px, colour);
  } else {
    dl->AddText(FontFor(px), px, ImVec2(x, y), colour, shown.c_str(), shown.c_str() + shown.size());
  }
  return w;
}

std::string UiRenderer::Shown(const std::string& text) const {
  return strings_ ? strings_->Translate(text) : text;
}

// The small font is stretched up to 33.8 pixels (26 * 1.3); beyond that the large one is scaled.
ImFont* UiRenderer::FontFor(float pixels) const { return pixels <= kSmallPixels * 1.3f ? small_ : large_; }

void UiRenderer::Draw(const std::vector<UiItem>& items, TextureCache& textures) {
  // The background list lies behind every ImGui window, so panels cover the game's UI.
  ImDrawList* dl = ImGui::GetBackgroundDrawList();
  for (const UiItem& item : items) {
    const engine::GameObject& go = *item.go;
    const ScreenRect& r = item.rect;
    auto* button = go.GetComponent<engine::Button>();
    // Only an enabled button greys its image; with the Button component disabled the image keeps
    // its full colour.
    bool greyed = button && button->enabled() && !button->IsPressable();
    float shade = greyed ? 0.55f : 1.0f;

    auto* image = go.GetComponent<engine::Image>();
    if (image && image->enabled()) {
      float fill = std::clamp(image->fillAmount, 0.0f, 1.0f);
      // The fill cuts from the right, and the texture's u ends at the same fraction, so the
      // picture is cropped and not squeezed. A fill of 0.25 on a 200 pixel box shows the left
      // quarter of the texture in 50 pixels.
      ImVec2 a(r.x0, r.y0), b(r.x0 + (r.x1 - r.x0) * fill, r.y1);
      // A sprite with no pixels falls through to a plain box in the image's colour.
      if (image->sprite && image->sprite->texture && !image->sprite->texture->rgba.empty()) {
        unsigned tex = textures.Get(image->sprite->texture);
        if (IsTurned(item)) {
          // The filled part turns about the whole item's pivot, so a partly filled image stays in
          // line with its full rectangle.
          Quad q = Turned(item, a, b);
          dl->AddImageQuad(TexId(tex), q.p[0], q.p[1], q.p[2], q.p[3], ImVec2(0, 0), ImVec2(fill, 0), ImVec2(fill, 1),
                           ImVec2(0, 1), Rgba(image->color, item.alpha, shade));
        } else {
          dl->AddImage(TexId(tex), a, b, ImVec2(0, 0), ImVec2(fill, 1), Rgba(image->color, item.alpha, shade));
        }
      } else if (fill > 0) {
        if (IsTurned(item)) {
          Quad q = Turned(item, a, b);
          dl->AddQuadFilled(q.p[0], q.p[1], q.p[2], q.p[3], Rgba(image->color, item.alpha, shade));
        } else {
          dl->AddRectFilled(a, b, Rgba(image->color, item.alpha, shade));
        }
      }
    } else if (button && button->enabled()) {
      // A button with no image of its own still shows where it is.
      dl->AddRectFilled(ImVec2(r.x0, r.y0), ImVec2(r.x1, r.y1), Rgba({0.92f, 0.92f, 0.92f, 1}, item.alpha, shade), 6);
      dl->AddRect(ImVec2(r.x0, r.y0), ImVec2(r.x1, r.y1), Rgba({0.3f, 0.3f, 0.3f, 1}, item.alpha), 6, 0, 2);
    }

    if (auto* slider = go.GetComponent<engine::Slider>(); slider && slider->enabled()) {
      // Gauges (fuel, crash meter) are sliders the player cannot move: their fill keeps its colour.
      float t = std::clamp(slider->normalizedValue(), 0.0f, 1.0f);
      // An enabled image on the same object already serves as the bar's track.
      if (!image || !image->enabled())
        dl->AddRectFilled(ImVec2(r.x0, r.y0), ImVec2(r.x1, r.y1), Rgba({0.15f, 0.15f, 0.15f, 0.6f}, item.alpha), 4);
      if (t > 0)
        dl->AddRectFilled(ImVec2(r.x0, r.y0), ImVec2(r.x0 + (r.x1 - r.x0) * t, r.y1),
                          Rgba({0.98f, 0.78f, 0.18f, 1}, item.alpha), 4);
    }

    if (auto* text = go.GetComponent<engine::Text>(); text && text->enabled() && !text->text.empty()) {
      DrawText(dl, item);
    }
  }
}

// The item's object must have a Text, as it is dereferenced unchecked; Draw makes sure of that.
TextLayout UiRenderer::LayoutText(const UiItem& item) const {
  const engine::Text& t = *item.go->GetComponent<engine::Text>();
  const ScreenRect& r = item.rect;
  TextLayout out;
  // At least one pixel, however small the canvas scale gets.
  out.pixels = std::max(1.0f, t.fontSize * item.scale);
  out.lineHeight = out.pixels * 1.15f;
  float px = out.pixels;
  ImFont* font = FontFor(px);
  float width = std::max(1.0f, r.x1 - r.x0);
  const std::string shown = Shown(t.text);

  // Break into lines: explicit newlines, then wrapping at the rectangle's width.
  if (shaper_ && shaper_->ok() && TextShaper::NeedsShaping(shown)) {
    for (std::string& l : shaper_->Wrap(shown, px, width)) {
      float w = shaper_->Shape(l, px).width;
      // The positions stay zero here and are filled in below, once the number of lines is known.
      out.lines.push_back({std::move(l), 0, 0, w, true});
    }
  } else {
    const char* s = shown.c_str();
    const char* end = s + shown.size();
    // ImGui's wrapping takes a scale relative to the loaded size, not a pixel size.
    float scale = px / font->FontSize;
    while (s < end) {
      const char* nl = std::find(s, end, '\n');
      const char* cur = s;
      while (cur < nl) {
        const char* wrap = font->CalcWordWrapPositionA(scale, cur, nl, width);
        if (wrap == cur) wrap = cur + 1;  // one glyph wider than the box: still make progress
        // Trailing spaces are cut before measuring, since they would push centred and
        // right-aligned lines to the left.
        const char* lineEnd = wrap;
        while (lineEnd > cur && (lineEnd[-1] == ' ')) --lineEnd;
        float w = font->CalcTextSizeA(px, FLT_MAX, 0, cur, lineEnd).x;
        out.lines.push_back({std::string(cur, lineEnd), 0, 0, w});
        // The next line starts after the spaces at the break, so it is not indented by them.
        cur = wrap;
        while (cur < nl && *cur == ' ') ++cur;
      }
      if (cur == s) out.lines.push_back({"", 0, 0, 0});  // an empty line keeps its height
      // Steps over the newline. "a\n\nb" gives three lines, the middle one empty, but "a\n" gives
      // just one.
      s = nl + 1;
    }
  }
  float total = out.lineHeight * out.lines.size();
  // The alignment counts across rows of three: 5 is column 2, row 1, meaning right and vertically
  // centred.
  int col = static_cast<int>(t.alignment) % 3, row = static_cast<int>(t.alignment) / 3;
  // Text taller than its rectangle is not clipped: it runs out at the bottom, at both ends or at
  // the top, depending on the row.
  float y = row == 0 ? r.y0 : (row == 1 ? (r.y0 + r.y1 - total) * 0.5f : r.y1 - total);
  bool any = false;
  for (TextLayout::Line& l : out.lines) {
    l.x = col == 0 ? r.x0 : (col == 1 ? (r.x0 + r.x1 - l.width) * 0.5f : r.x1 - l.width);
    // Half of the extra 15 percent goes above the glyphs: 20 pixel text has 23 pixel lines and
    // starts 1.5 down.
    l.y = y + (out.lineHeight - px) * 0.5f;
    y += out.lineHeight;
    if (l.text.empty()) continue;
    ScreenRect box{l.x, l.y, l.x + l.width, l.y + px};
    // The first box is taken as it is; joining it with the zero default would stretch the ink to
    // the window's corner.
    out.ink = any ? ScreenRect{std::min(out.ink.x0, box.x0), std::min(out.ink.y0, box.y0),
                               std::max(out.ink.x1, box.x1), std::max(out.ink.y1, box.y1)}
                  : box;
    any = true;
  }
  return out;
}

void UiRenderer::DrawText(ImDrawList* dl, const UiItem& item) {
  const engine::Text& t = *item.go->GetComponent<engine::Text>();
  TextLayout layout = LayoutText(item);
  float px = layout.pixels;
  ImFont* font = FontFor(px);
  ImU32 colour = Rgba(t.color, item.alpha);
  // Light text over the 3D view (hints, labels) gets a soft shadow so it reads on bright walls.
  float luminance = 0.3f * t.color.r + 0.59f * t.color.g + 0.11f * t.color.b;
  // White scores 1 and gets a shadow; pure red scores 0.3 and does not.
  bool shadow = luminance > 0.6f;
  ImU32 shade = Rgba({0, 0, 0, 0.55f}, item.alpha);
  // The shadow's offset grows with the text, 3 pixels at size 50, and is never below one.
  float off = std::max(1.0f, px * 0.06f);
  for (const TextLayout::Line& l : layout.lines) {
    if (l.text.empty()) continue;
    if (l.shaped) {
      if (!atlas_) continue;
      // A shaped line comes only from a working shaper, so shaper_ needs no check. The reference
      // is used up before the next line calls Shape again.
      const ShapedLine& shaped = shaper_->Shape(l.text, px);
      // Where ImGui's font puts Latin: the letters' bodies sit alike whatever the script.
      float baseline = l.y + kShapedBaseline * px;
      if (shadow) atlas_->Draw(dl, shaped, l.x + off, baseline + off, shade);
      atlas_->Draw(dl, shaped, l.x, baseline, colour);
      continue;
    }
    const char* b = l.text.c_str();
    const char* e = b + l.text.size();
    // The shadow goes in first so that the text covers it.
    if (shadow) dl->AddText(font, px, ImVec2(l.x + off, l.y + off), shade, b, e);
    dl->AddText(font, px, ImVec2(l.x, l.y), colour, b, e);
  }
}

}  // namespace desktop
