/*
 * Turns the tween settings stored on a component into a running tween. Capture records the
 * authored value once, Play picks the two ends from it and from the configured end value, writes
 * the start at once and hands a 0..1 tween owned by this component to Tweens. The callbacks find
 * the component through its handle, and running_ is set from Play until completion or DOKill.
 */
#include "platform/tween/tween_animation.h"

#include "platform/core/type_builder.h"
#include "platform/tween/tweens.h"
#include "platform/ui/canvas_group.h"

RK_ENUM(engine::TweenKind, {{"Scale", 0}, {"LocalMove", 1}, {"Fade", 2}, {"Rotate", 3}})
namespace engine {

RK_REGISTER(TweenAnimation)

void TweenAnimation::Describe(TypeBuilder<TweenAnimation>& b) {
  b.Field("id", &TweenAnimation::id)
      .Field("animationType", &TweenAnimation::animationType)
      .Field("endValueFloat", &TweenAnimation::endValueFloat)
      .Field("endValueV3", &TweenAnimation::endValueV3)
      .Field("duration", &TweenAnimation::duration)
      .Field("delay", &TweenAnimation::delay)
      .Field("easeType", &TweenAnimation::easeType)
      .Field("isFrom", &TweenAnimation::isFrom)
      .Field("autoPlay", &TweenAnimation::autoPlay)
      .Field("ignoreTimeScale", &TweenAnimation::ignoreTimeScale)
      .Field("onComplete", &TweenAnimation::onComplete);
  b.Op("DORestartById", &TweenAnimation::DORestartById)
      .Op("DORestart", &TweenAnimation::DORestart)
      .Op("DOComplete", &TweenAnimation::DOComplete)
      .Op("DOKill", &TweenAnimation::DOKill);
}

void TweenAnimation::OnCreate() {
  Capture();
  if (autoPlay) Play();
}

// Runs from both OnCreate and Play, so a Play that comes first still has a start value. Restarts
// reuse that first reading instead of a half-animated one.
void TweenAnimation::Capture() {
  // The authored placement is the tween's "current" end; captured once.
  if (captured_) return;
  captured_ = true;
  Transform& t = transform();
  switch (animationType) {
    case TweenKind::Scale: startFloat_ = t.localScale().x; break;
    case TweenKind::LocalMove: startV3_ = t.localPosition(); break;
    case TweenKind::Rotate: startV3_ = t.localEulerAngles(); break;
    case TweenKind::Fade:
      // Without a CanvasGroup the start alpha stays at its initial 1.
      if (auto* g = gameObject().GetComponent<CanvasGroup>()) startFloat_ = g->alpha;
      break;
  }
}

void TweenAnimation::Play() {
  Capture();
  // Ends the previous run first, otherwise two tweens would write the same property each frame.
  DOKill();
  Handle self = handle();
  // The callbacks hold a handle, not this, and do nothing once it no longer resolves.
  auto me = [self] { return static_cast<TweenAnimation*>(ObjectDB::Resolve(self)); };
  // With an authored scale of 1 and an end value of 0, isFrom runs 0 to 1; without it the run is 1
  // to 0.
  float from = isFrom ? endValueFloat : startFloat_;
  float to = isFrom ? startFloat_ : endValueFloat;
  Vec3 fromV = isFrom ? endValueV3 : startV3_;
  Vec3 toV = isFrom ? startV3_ : endValueV3;
  std::function<void(float)> set;
  switch (animationType) {
    case TweenKind::Scale:
      set = [me, from, to](float e) {
        if (auto* a = me()) {
          float s = from + (to - from) * e;
          a->transform().setLocalScale({s, s, s});
        }
      };
      break;
    case TweenKind::Fade:
      set = [me, from, to](float e) {
        if (auto* a = me())
          if (auto* g = a->gameObject().GetComponent<CanvasGroup>()) g->alpha = from + (to - from) * e;
      };
      break;
    case TweenKind::LocalMove:
      set = [me, fromV, toV](float e) {
        if (auto* a = me()) a->transform().setLocalPosition(fromV + (toV - fromV) * e);
      };
      break;
    case TweenKind::Rotate:
      set = [me, fromV, toV](float e) {
        if (auto* a = me()) a->transform().setLocalEulerAngles(fromV + (toV - fromV) * e);
      };
      break;
  }
  set(0);
  // The tween itself only carries progress from 0 to 1, and set maps it onto the real range. The
  // start value is already written, so it shows during the delay.
  running_ = Tweens::Value(this, 0, 1, duration, set, easeType, ignoreTimeScale);
  running_->SetDelay(delay)->SetId(id)->OnComplete([me] {
    if (auto* a = me()) {
      // Cleared before the hooks run, so that a hook which restarts this animation keeps its new
      // running_ pointer.
      a->running_ = nullptr;
      a->onComplete.Run();
    }
  });
}

void TweenAnimation::DORestart() { Play(); }

void TweenAnimation::DORestartById(std::string tweenId) {
  for (TweenAnimation* t : gameObject().GetComponents<TweenAnimation>())
    if (t->id == tweenId) t->Play();
}

void TweenAnimation::DOComplete() {
  // Ids play no part here: the tweens are looked up by their owning component.
  for (TweenAnimation* t : gameObject().GetComponents<TweenAnimation>()) Tweens::Complete(t);
}

void TweenAnimation::DOKill() {
  Tweens::Kill(this);
  running_ = nullptr;
}

bool TweenAnimation::isPlaying() const { return running_ != nullptr; }

}  // namespace engine
