#pragma once
// Layout rectangle of a UI object, relative to its parent's rectangle:
// anchors (fractions of the parent), a position from the anchor point, a
// size added to the anchors' span, and a pivot. By default it stretches over
// its parent.

#include "platform/core/component.h"
#include "platform/math/vec.h"

namespace engine {

struct Rect {
  float x = 0, y = 0, width = 0, height = 0;  // y grows upwards, as on the canvas
  bool Contains(Vec2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
};

class RectTransform final : public Component {
 public:
  RK_COMPONENT(RectTransform, Component)

  Vec2 anchorMin{0, 0};
  Vec2 anchorMax{1, 1};
  Vec2 anchoredPosition{0, 0};
  Vec2 sizeDelta{0, 0};
  Vec2 pivot{0.5f, 0.5f};

  // This rectangle given the parent's, before scale.
  Rect Layout(const Rect& parent) const;
  // Layout, then the object's local scale about the pivot.
  Rect Place(const Rect& parent) const;
  // Rectangle in canvas units (from the root canvas's reference size),
  // including the objects' local scales and positions along the way.
  Rect CanvasRect() const;
};

}  // namespace engine
