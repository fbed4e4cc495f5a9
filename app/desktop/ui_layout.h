#pragma once
// Where the UI sits in the window and what a pointer hits. Every Canvas tree
// of the loaded scenes is laid out in canvas units (y up) and scaled into the
// window keeping its aspect: a Letterbox canvas is its reference size, centred;
// an Expand canvas grows along the window's longer side, so its edge-anchored
// pieces reach the window's edges. Drawing and hit-testing share one walk, so
// a click lands on what was drawn.

#include <vector>

#include "platform/math/vec.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"

namespace engine {
class Button;
class Canvas;
class GameObject;
class SceneManager;
class Slider;
class TouchButton;
}  // namespace engine

namespace desktop {

// Window pixels: x to the right, y downwards, origin top-left.
struct ScreenRect {
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool Contains(engine::Vec2 p) const { return p.x >= x0 && p.x <= x1 && p.y >= y0 && p.y <= y1; }
};

struct CanvasFit {
  float scale = 1, offsetX = 0, offsetY = 0, windowHeight = 0;
  engine::Vec2 size;  // the canvas in canvas units

  static CanvasFit Of(engine::Vec2 reference, float windowWidth, float windowHeight,
                      engine::ScreenMatchMode mode = engine::ScreenMatchMode::Letterbox);
  engine::Vec2 ToScreen(engine::Vec2 canvasPoint) const;
  engine::Vec2 ToCanvas(engine::Vec2 screenPoint) const;
  ScreenRect ToScreen(const engine::Rect& r) const;
};

// One object of a UI tree that is active in the hierarchy, in draw order.
struct UiItem {
  engine::GameObject* go = nullptr;
  ScreenRect rect;
  float alpha = 1;             // the groups' alpha above and on it
  float scale = 1;             // window pixels per canvas unit
  float angle = 0;             // degrees about the pivot, counter-clockwise on screen (a speedometer needle)
  engine::Vec2 pivot;          // window pixels
  bool blocksPointer = false;  // a raycast target: a pointer stops here
};

// Canvases by sorting order (then load order), each tree depth first in
// sibling order.
std::vector<UiItem> CollectUi(const engine::SceneManager& scenes, float windowWidth, float windowHeight);

// What a pointer at `p` reaches: the topmost target, then the button on it or
// above it (null when the target belongs to no button).
engine::Button* ButtonAt(const std::vector<UiItem>& items, engine::Vec2 p);
// The on-screen control (touch-input kit) the pointer reaches, if the target is or lies in one.
engine::TouchButton* TouchButtonAt(const std::vector<UiItem>& items, engine::Vec2 p);
engine::Slider* SliderAt(const std::vector<UiItem>& items, engine::Vec2 p, const UiItem** where = nullptr);

}  // namespace desktop
