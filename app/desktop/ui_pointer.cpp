/*
 * Turns pointer events into calls on PlayerInput. Down records what was hit in pressed_, holding_
 * or dragging_, Move feeds the dragged slider, and Up or Cancel releases it all. The UI is laid
 * out afresh for each hit test, so a press and its release are judged against the layout of their
 * own moment.
 */
#include "desktop/ui_pointer.h"

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/input/player_input.h"
#include "platform/ui/canvas_group.h"

namespace desktop {

namespace {

// A control that also has a Button follows that button's rules; otherwise being active and the
// canvas groups decide.
bool CanHold(const engine::TouchButton& t) {
  if (auto* b = t.gameObject().GetComponent<engine::Button>()) return b->IsPressable();
  return t.isActiveAndEnabled() && engine::CanvasGroup::AllowsInput(t.gameObject());
}

}  // namespace

void UiPointer::Down(const engine::SceneManager& scenes, engine::Vec2 p, float w, float h) {
  std::vector<UiItem> items = CollectUi(scenes, w, h);
  pressed_ = ButtonAt(items, p);
  holding_ = nullptr;
  if (engine::TouchButton* t = TouchButtonAt(items, p)) {
    // A touch control takes the press even when it cannot be held, so its button gets no click on
    // release.
    pressed_ = nullptr;
    if (CanHold(*t)) {
      holding_ = t;
      engine::PlayerInput(engine::Engine::Current()).Touch(*t, true);
    }
  }
  const UiItem* where = nullptr;
  engine::Slider* s = SliderAt(items, p, &where);
  // Drag reads dragging_, so it must be set before the call below.
  dragging_ = s;
  overUi_ = false;
  for (const UiItem& i : items)
    if (i.blocksPointer && i.rect.Contains(p)) overUi_ = true;
  if (s && where) Drag(*where, p);
}

void UiPointer::Move(const engine::SceneManager& scenes, engine::Vec2 p, float w, float h) {
  engine::Slider* s = dragging_.Get();
  if (!s) return;
  // The pointer need not be inside the slider any more: the item is found by object, and Drag
  // clamps the position.
  for (const UiItem& i : CollectUi(scenes, w, h))
    if (i.go == &s->gameObject()) Drag(i, p);
}

bool UiPointer::Up(const engine::SceneManager& scenes, engine::Vec2 p, float w, float h) {
  // A lifted finger lets go of its control wherever it is now.
  if (engine::TouchButton* t = holding_.Get()) engine::PlayerInput(engine::Engine::Current()).Touch(*t, false);
  holding_ = nullptr;
  // The button is copied out first, so that all pointer state is already cleared when Click runs.
  engine::Button* down = pressed_.Get();
  pressed_ = nullptr;
  dragging_ = nullptr;
  overUi_ = false;
  if (!down) return false;
  // The same button must be on top at the release point; sliding off it, or having it covered
  // meanwhile, gives no click.
  if (ButtonAt(CollectUi(scenes, w, h), p) != down) return false;
  return engine::PlayerInput(engine::Engine::Current()).Click(*down);
}

void UiPointer::Cancel() {
  if (engine::TouchButton* t = holding_.Get()) engine::PlayerInput(engine::Engine::Current()).Touch(*t, false);
  holding_ = nullptr;
  pressed_ = nullptr;
  dragging_ = nullptr;
  overUi_ = false;
}

void UiPointer::Drag(const UiItem& where, engine::Vec2 p) {
  engine::Slider* s = dragging_.Get();
  // Checked on every move, so a slider that becomes locked during a drag stops following.
  if (!s || !s->interactable || !s->isActiveAndEnabled() || !engine::CanvasGroup::AllowsInput(s->gameObject()))
    return;
  float width = where.rect.x1 - where.rect.x0;
  if (width <= 0) return;
  // For a bar from x 100 to 300, a pointer at 250 gives 0.75, which on a 0 to 10 slider is 7.5.
  float t = engine::Clamp01((p.x - where.rect.x0) / width);
  engine::PlayerInput(engine::Engine::Current()).Slide(*s, s->minValue + (s->maxValue - s->minValue) * t);
}

}  // namespace desktop
