/*
 * Registers the UI components and implements their layout, group, button and slider logic. A
 * rectangle is resolved by recursing up the parents to a canvas, then applying anchors, size and
 * scale on the way back down. Group queries walk the same parent chain through one helper, and a
 * button asks it before running its hooks. Slider changes made through the setters pass through
 * one clamp and notify only when the stored value differs.
 */
#include <cmath>

#include "platform/core/type_builder.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"

RK_ENUM(engine::TextAnchor, {{"UpperLeft", 0}, {"UpperCenter", 1}, {"UpperRight", 2}, {"MiddleLeft", 3},
                            {"MiddleCenter", 4}, {"MiddleRight", 5}, {"LowerLeft", 6}, {"LowerCenter", 7},
                            {"LowerRight", 8}})
RK_ENUM(engine::ScreenMatchMode, {{"Letterbox", 0}, {"Expand", 1}})

namespace engine {

RK_REGISTER(RectTransform)
RK_REGISTER(Canvas)
RK_REGISTER(Text)
RK_REGISTER(Image)
RK_REGISTER(CanvasGroup)
RK_REGISTER(Button)
RK_REGISTER(Slider)

// ---------------------------------------------------------------- RectTransform

void RectTransform::Describe(TypeBuilder<RectTransform>& b) {
  b.Field("anchorMin", &RectTransform::anchorMin)
      .Field("anchorMax", &RectTransform::anchorMax)
      .Field("anchoredPosition", &RectTransform::anchoredPosition)
      .Field("sizeDelta", &RectTransform::sizeDelta)
      .Field("pivot", &RectTransform::pivot);
}

// Gives the lower left corner and size within the parent. For example, a parent at 0 with width
// 200, both x anchors at 0.5, sizeDelta 100, pivot 0.5 and position 10 give a width of 100, a
// pivot point at 110 and a left edge at 60.
Rect RectTransform::Layout(const Rect& p) const {
  float x0 = p.x + p.width * anchorMin.x;
  float y0 = p.y + p.height * anchorMin.y;
  float x1 = p.x + p.width * anchorMax.x;
  float y1 = p.y + p.height * anchorMax.y;
  // With both anchors equal the span is 0 and sizeDelta is the whole size; with anchors 0 and 1 it
  // is added to the parent's size.
  float w = (x1 - x0) + sizeDelta.x;
  float h = (y1 - y0) + sizeDelta.y;
  // The anchor reference point sits between the anchors at the pivot fraction.
  float ax = x0 + (x1 - x0) * pivot.x;
  float ay = y0 + (y1 - y0) * pivot.y;
  float px = ax + anchoredPosition.x;
  float py = ay + anchoredPosition.y;
  // The pivot point is now known, so stepping back by the pivot's share of the size gives the
  // corner.
  return {px - w * pivot.x, py - h * pivot.y, w, h};
}

// Recurses through parents that have a RectTransform, so the scale of each one is already part of
// the rectangle its child is laid out in.
Rect RectTransform::CanvasRect() const {
  const GameObject& go = gameObject();
  Transform* parentT = go.transform().parent();
  Rect parent;
  // A root canvas covers the screen, also when it sits below objects that are not UI.
  if (const Canvas* canvas = go.GetComponent<Canvas>();
      canvas && (!parentT || !parentT->gameObject().GetComponentInParent<Canvas>())) {
    // Ends the recursion. The root's own anchors and scale are not applied.
    return {0, 0, canvas->referenceResolution.x, canvas->referenceResolution.y};
  }
  if (parentT) {
    // A parent without a RectTransform is skipped in favour of the nearest canvas at or above it.
    // If there is none either, the parent rectangle stays empty at the origin.
    if (auto* prt = parentT->gameObject().GetComponent<RectTransform>())
      parent = prt->CanvasRect();
    else if (auto* pc = parentT->gameObject().GetComponentInParent<Canvas>())
      parent = {0, 0, pc->referenceResolution.x, pc->referenceResolution.y};
  } else if (const Canvas* c = go.GetComponent<Canvas>()) {
    parent = {0, 0, c->referenceResolution.x, c->referenceResolution.y};
  }
  if (go.GetComponent<Canvas>() && !parentT) return parent;
  return Place(parent);
}

// With x 0, width 100, pivot 0.5 and scale 2, the pivot at 50 stays put while the left edge moves
// to -50 and the width becomes 200.
Rect RectTransform::Place(const Rect& parent) const {
  Rect r = Layout(parent);
  Vec3 s = gameObject().transform().localScale();
  if (s.x != 1 || s.y != 1) {
    // Scale about the pivot, as a tweened pop-up grows from its centre.
    float cx = r.x + r.width * pivot.x, cy = r.y + r.height * pivot.y;
    r = {cx - (cx - r.x) * s.x, cy - (cy - r.y) * s.y, r.width * s.x, r.height * s.y};
  }
  return r;
}

// ---------------------------------------------------------------- simple parts

void Canvas::Describe(TypeBuilder<Canvas>& b) {
  b.Field("referenceResolution", &Canvas::referenceResolution)
      .Field("sortingOrder", &Canvas::sortingOrder)
      .Field("screenMatchMode", &Canvas::screenMatchMode);
}

void Text::Describe(TypeBuilder<Text>& b) {
  b.Field("text", &Text::text)
      .Field("fontSize", &Text::fontSize)
      .Field("color", &Text::color)
      .Field("alignment", &Text::alignment);
  b.Op("set_text", &Text::setText);
}

void Image::Describe(TypeBuilder<Image>& b) {
  b.Field("sprite", &Image::sprite)
      .Field("color", &Image::color)
      .Field("fillAmount", &Image::fillAmount)
      .Field("raycastTarget", &Image::raycastTarget);
}

// ---------------------------------------------------------------- CanvasGroup

void CanvasGroup::Describe(TypeBuilder<CanvasGroup>& b) {
  b.Field("alpha", &CanvasGroup::alpha)
      .Field("interactable", &CanvasGroup::interactable)
      .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts)
      .Field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
}

// Visits the enabled groups from the object upwards and stops at the first one pred refuses. An
// object without groups passes.
template <class F>
static bool EveryGroup(const GameObject& go, F pred) {
  for (const Transform* t = &go.transform(); t; t = t->parent()) {
    bool stop = false;
    for (CanvasGroup* g : t->gameObject().GetComponents<CanvasGroup>()) {
      if (!g->enabled()) continue;
      if (!pred(*g)) return false;
      // Takes effect only after the object's remaining groups have been visited: it cuts off the
      // parents, not the siblings.
      stop = stop || g->ignoreParentGroups;
    }
    if (stop) break;
  }
  return true;
}

float CanvasGroup::EffectiveAlpha(const GameObject& go) {
  float a = 1;
  // Always returns true, so the walk is never cut short by a refusal and the product covers each
  // group visited.
  EveryGroup(go, [&](const CanvasGroup& g) {
    a *= g.alpha;
    return true;
  });
  return a;
}

bool CanvasGroup::AllowsInput(const GameObject& go) {
  return EveryGroup(go, [](const CanvasGroup& g) { return g.interactable && g.blocksRaycasts; });
}

// Unlike AllowsInput, this leaves blocksRaycasts out.
bool CanvasGroup::AllowsInteraction(const GameObject& go) {
  return EveryGroup(go, [](const CanvasGroup& g) { return g.interactable; });
}

// ---------------------------------------------------------------- Button

void Button::Describe(TypeBuilder<Button>& b) {
  b.Field("interactable", &Button::interactable).Field("onClick", &Button::onClick);
}

bool Button::IsPressable() const {
  return gameObject().activeInHierarchy() && isActiveAndEnabled() && interactable &&
         CanvasGroup::AllowsInput(gameObject());
}

bool Button::Press() {
  // Checked at the moment of the press, so a group that locks the UI takes effect at once.
  if (!IsPressable()) return false;
  onClick.Run();
  return true;
}

// ---------------------------------------------------------------- Slider

void Slider::Describe(TypeBuilder<Slider>& b) {
  b.Field("minValue", &Slider::minValue)
      .Field("maxValue", &Slider::maxValue)
      .Field("wholeNumbers", &Slider::wholeNumbers)
      .Property("value", &Slider::value, &Slider::setValueUnclamped)
      .Field("interactable", &Slider::interactable)
      .Field("onValueChanged", &Slider::onValueChanged);
  // This operation clamps and runs the hooks, unlike the value property above, which stores the
  // number as it is.
  b.Op("set_value", &Slider::setValue);
}

// Ordering the two limits first makes a range with minValue above maxValue work: with 10 and 0, a
// value of 12 becomes 10.
float Slider::Clamp(float v) const {
  float lo = std::fmin(minValue, maxValue), hi = std::fmax(minValue, maxValue);
  v = v < lo ? lo : (v > hi ? hi : v);
  return wholeNumbers ? std::round(v) : v;
}

void Slider::setValue(float v) {
  float c = Clamp(v);
  // The comparison uses the clamped value, so pushing further past a limit does not run the hooks
  // again.
  if (c == value_) return;
  // Stored before the hooks run, so they read the new value.
  value_ = c;
  onValueChanged.Run();
}

// Setting the current value again pulls it into the new range: with a value of 2, raising the
// minimum to 5 moves it to 5 and runs onValueChanged.
void Slider::setMinValue(float v) {
  minValue = v;
  setValue(value_);
}

void Slider::setMaxValue(float v) {
  maxValue = v;
  setValue(value_);
}

float Slider::normalizedValue() const {
  // An empty range reads as 0 rather than dividing by zero.
  return maxValue == minValue ? 0.0f : (value_ - minValue) / (maxValue - minValue);
}

}  // namespace engine
