/*
 * Flattens the canvas trees into a list of UiItems in window pixels and answers pointer queries
 * from that list. CollectUi sorts the root canvases, fits each to the window with CanvasFit and
 * lets Walk append objects parent first. The list is therefore in back-to-front order, and
 * TopTarget reads it from the end to find what is on top. The items hold bare object pointers, so
 * a list is good only while those objects live.
 */
#include "desktop/ui_layout.h"

#include <algorithm>

#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/core/scene_manager.h"
#include "platform/input/touch_button.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/slider.h"

namespace desktop {

using engine::Vec2;

// With a reference of 800x600 in a 1600x900 window the scale is min(2, 1.5) = 1.5. Expand then
// makes the canvas about 1067x600 units with no offset; otherwise it stays 800x600 with 200 pixels
// free on the left and right.
CanvasFit CanvasFit::Of(Vec2 reference, float w, float h, engine::ScreenMatchMode mode) {
  CanvasFit f;
  f.windowHeight = h;
  f.size = reference;
  // A size of zero or less keeps scale 1 and no offsets, so ToCanvas never divides by zero.
  if (reference.x <= 0 || reference.y <= 0 || w <= 0 || h <= 0) return f;
  f.scale = std::min(w / reference.x, h / reference.y);
  if (mode == engine::ScreenMatchMode::Expand) {
    f.size = {w / f.scale, h / f.scale};
    return f;
  }
  f.offsetX = (w - reference.x * f.scale) * 0.5f;
  f.offsetY = (h - reference.y * f.scale) * 0.5f;
  return f;
}

// Canvas y runs up and window y down, hence the subtraction from the window height. In the
// 1600x900 letterbox example, canvas (400, 300) lands on (800, 450).
Vec2 CanvasFit::ToScreen(Vec2 c) const { return {offsetX + c.x * scale, windowHeight - (offsetY + c.y * scale)}; }

Vec2 CanvasFit::ToCanvas(Vec2 s) const {
  return {(s.x - offsetX) / scale, (windowHeight - s.y - offsetY) / scale};
}

ScreenRect CanvasFit::ToScreen(const engine::Rect& r) const {
  // The flip makes the canvas rectangle's upper edge, y + height, the smaller window y.
  Vec2 a = ToScreen(Vec2{r.x, r.y + r.height});  // top-left on the screen
  Vec2 b = ToScreen(Vec2{r.x + r.width, r.y});
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

namespace {

// A group that lets rays through (blocksRaycasts off) hides its subtree from the pointer.
bool RaysPass(const engine::GameObject& go) {
  for (const engine::Transform* t = &go.transform(); t; t = t->parent()) {
    bool stop = false;
    for (engine::CanvasGroup* g : t->gameObject().GetComponents<engine::CanvasGroup>()) {
      if (!g->enabled()) continue;
      if (!g->blocksRaycasts) return false;
      stop = stop || g->ignoreParentGroups;
    }
    // Stopping waits until the object's groups have all been looked at, so a blocking setting on
    // the same object counts whatever the component order.
    if (stop) break;
  }
  return true;
}

bool IsTarget(const engine::GameObject& go) {
  if (auto* img = go.GetComponent<engine::Image>(); img && img->enabled() && img->raycastTarget) return true;
  // A button or slider without an image of its own still catches the pointer over its rectangle.
  if (auto* b = go.GetComponent<engine::Button>(); b && b->enabled()) return true;
  if (auto* s = go.GetComponent<engine::Slider>(); s && s->enabled()) return true;
  return false;
}

// `parent` is the rectangle the object lays itself out in (canvas units);
// the root canvas is the whole canvas.
void Walk(engine::GameObject& go, const CanvasFit& fit, const engine::Rect& parent, bool root,
          std::vector<UiItem>& out) {
  // Returning here drops the whole subtree, not just this object.
  if (!go.activeInHierarchy()) return;
  engine::Rect mine = parent;
  if (auto* rt = go.GetComponent<engine::RectTransform>()) {
    // An object without a RectTransform yields no item and hands its parent's rectangle on to its
    // children.
    if (!root) mine = rt->Place(parent);
    UiItem item;
    item.go = &go;
    item.rect = fit.ToScreen(mine);
    item.alpha = engine::CanvasGroup::EffectiveAlpha(go);
    item.scale = fit.scale;
    float z = go.transform().eulerAngles().z;
    // Brings the angle into a signed range: 350 becomes -10.
    item.angle = z > 180 ? z - 360 : z;
    // The pivot is a fraction from the bottom-left, so its y is measured up from y1, the lower
    // edge on the screen. The rectangle itself stays unturned, and hit tests use it that way.
    item.pivot = {item.rect.x0 + (item.rect.x1 - item.rect.x0) * rt->pivot.x,
                  item.rect.y1 - (item.rect.y1 - item.rect.y0) * rt->pivot.y};
    item.blocksPointer = IsTarget(go) && RaysPass(go);
    out.push_back(item);
  }
  for (engine::Transform* child : go.transform().children()) Walk(child->gameObject(), fit, mine, false, out);
}

}  // namespace

std::vector<UiItem> CollectUi(const engine::SceneManager& scenes, float w, float h) {
  struct Root {
    engine::Canvas* canvas;
    size_t order;
  };
  std::vector<Root> roots;
  for (engine::Scene* s : scenes.loadedScenes())
    for (const auto& go : s->objects()) {
      if (!go->activeInHierarchy()) continue;
      auto* c = go->GetComponent<engine::Canvas>();
      if (!c || !c->enabled()) continue;
      // Nested canvases are drawn as part of their parent's tree.
      engine::Transform* p = go->transform().parent();
      // The search starts at the parent because starting at the object would find its own canvas.
      if (p && p->gameObject().GetComponentInParent<engine::Canvas>()) continue;
      roots.push_back({c, roots.size()});
    }
  // The sort must be stable: canvases with equal sortingOrder keep the order in which they were
  // found.
  std::stable_sort(roots.begin(), roots.end(),
                   [](const Root& a, const Root& b) { return a.canvas->sortingOrder < b.canvas->sortingOrder; });
  std::vector<UiItem> out;
  for (const Root& r : roots) {
    CanvasFit fit = CanvasFit::Of(r.canvas->referenceResolution, w, h, r.canvas->screenMatchMode);
    Walk(r.canvas->gameObject(), fit, engine::Rect{0, 0, fit.size.x, fit.size.y}, true, out);
  }
  return out;
}

// The result points into `items` and is valid only as long as that vector is.
static const UiItem* TopTarget(const std::vector<UiItem>& items, Vec2 p) {
  for (auto it = items.rbegin(); it != items.rend(); ++it)
    if (it->blocksPointer && it->rect.Contains(p)) return &*it;
  return nullptr;
}

// Only the topmost target is asked, so a panel covering a button blocks it. An image inside a
// button still leads to the button through its parents.
engine::Button* ButtonAt(const std::vector<UiItem>& items, Vec2 p) {
  const UiItem* hit = TopTarget(items, p);
  return hit ? hit->go->GetComponentInParent<engine::Button>() : nullptr;
}

engine::TouchButton* TouchButtonAt(const std::vector<UiItem>& items, Vec2 p) {
  const UiItem* hit = TopTarget(items, p);
  return hit ? hit->go->GetComponentInParent<engine::TouchButton>() : nullptr;
}

engine::Slider* SliderAt(const std::vector<UiItem>& items, Vec2 p, const UiItem** where) {
  const UiItem* hit = TopTarget(items, p);
  if (!hit) return nullptr;
  for (const engine::Transform* t = &hit->go->transform(); t; t = t->parent())
    if (auto* s = t->gameObject().GetComponent<engine::Slider>()) {
      // `where` is written only when the slider's own object is in the list, so callers set it to
      // null beforehand.
      if (where)
        for (const UiItem& i : items)
          if (i.go == &t->gameObject()) *where = &i;
      return s;
    }
  return nullptr;
}

}  // namespace desktop
