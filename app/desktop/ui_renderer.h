#pragma once
// Draws the UI trees through Dear ImGui's background draw list: images
// (sprite or colour, filled by fillAmount), buttons (their image, greyed
// while not pressable), sliders (a bar filled to the value) and texts
// (size, colour, alignment, wrapped to their rectangle), each faded by its
// groups' alpha.

#include <vector>

#include "desktop/ui_layout.h"

struct ImFont;
struct ImDrawList;

namespace desktop {

class TextureCache;

class UiRenderer {
 public:
  // Adds the fonts to ImGui's atlas; call before the atlas is built.
  void LoadFonts();
  void Draw(const std::vector<UiItem>& items, TextureCache& textures);

 private:
  void DrawText(ImDrawList* dl, const UiItem& item, float canvasScale);
  ImFont* FontFor(float pixels) const;

  ImFont* small_ = nullptr;
  ImFont* large_ = nullptr;
};

}  // namespace desktop
