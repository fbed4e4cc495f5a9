/*
 * Owns the running tweens and steps them once per frame. The factories build a tween around a
 * setter and an owner handle and add it to the engine's Tweens module; Frame advances each through
 * delay, start and eased progress to completion. Killing or completing only sets a flag, and Frame
 * alone removes finished entries, so callbacks may add or end tweens while a loop is running.
 */
#include "platform/tween/tweens.h"

#include <algorithm>

#include "platform/core/game_object.h"
#include "platform/core/transform.h"

namespace engine {

// Progress is eased here, after the owner check, so a tween whose owner has gone kills itself
// without calling the setter.
void Tween::Apply(float t) {
  if (!ObjectDB::Resolve(owner_)) {
    killed_ = true;
    return;
  }
  if (apply_) apply_(Evaluate(ease_, t));
}

bool Tween::Advance(float dt, float unscaledDt) {
  if (!isActive()) return false;
  float step = realTime_ ? unscaledDt : dt;
  if (delay_ > 0) {
    delay_ -= step;
    if (delay_ > 0) return true;
    // Time left over from the delay goes into the movement: with 0.1 s of delay left and a 0.3 s
    // step, the tween moves by 0.2 s.
    step = -delay_;
    delay_ = 0;
  }
  if (!started_) {
    started_ = true;
    if (start_) start_();
  }
  elapsed_ += step;
  // A duration of zero or less finishes on the first step after the delay, without dividing by it.
  float t = duration_ > 0 ? elapsed_ / duration_ : 1.0f;
  if (t >= 1) {
    Complete();
    return false;
  }
  Apply(t);
  return isActive();
}

void Tween::Complete() {
  if (!isActive()) return;
  // A tween completed during its delay still reads its start value first, because apply_ may
  // depend on it.
  if (!started_) {
    started_ = true;
    if (start_) start_();
  }
  Apply(1);
  // Set before the callback, so completing the same owner again from inside it skips this tween.
  done_ = true;
  if (onComplete_ && ObjectDB::Resolve(owner_)) {
    // Moved to a local, so the callback runs once at most and replacing onComplete_ meanwhile does
    // not touch the running function.
    auto fn = std::move(onComplete_);
    Engine::Safe(fn);
  }
}

Tween* Tweens::Add(std::unique_ptr<Tween> t) {
  Tween* raw = t.get();
  tweens_.push_back(std::move(t));
  return raw;
}

Tween* Tweens::Value(Object* owner, float from, float to, float duration, std::function<void(float)> set, Ease ease,
                     bool realTime) {
  auto t = std::make_unique<Tween>();
  t->owner_ = owner ? owner->handle() : Handle();
  t->duration_ = duration;
  t->ease_ = ease;
  t->realTime_ = realTime;
  t->apply_ = [from, to, set = std::move(set)](float e) { set(from + (to - from) * e); };
  return Engine::Current().Module<Tweens>().Add(std::move(t));
}

Tween* Tweens::To(Object* owner, std::function<float()> get, std::function<void(float)> set, float to, float duration,
                  Ease ease, bool realTime) {
  auto t = std::make_unique<Tween>();
  t->owner_ = owner ? owner->handle() : Handle();
  t->duration_ = duration;
  t->ease_ = ease;
  t->realTime_ = realTime;
  // Shared by both lambdas: start_ fills it when movement begins, and apply_ reads it on each
  // step.
  auto from = std::make_shared<float>(0.0f);
  t->start_ = [from, get] { *from = get(); };
  t->apply_ = [from, to, set = std::move(set)](float e) { set(*from + (to - *from) * e); };
  return Engine::Current().Module<Tweens>().Add(std::move(t));
}

Tween* Tweens::Scale(Transform* tr, float to, float duration, Ease ease, bool realTime) {
  Handle h = tr->handle();
  return To(
      tr, [h] { return static_cast<Transform*>(ObjectDB::Resolve(h))->localScale().x; },
      [h](float s) {
        if (auto* t = static_cast<Transform*>(ObjectDB::Resolve(h))) t->setLocalScale({s, s, s});
      },
      to, duration, ease, realTime);
}

template <class F>
static int ForOwner(std::vector<std::unique_ptr<Tween>>& list, Object* owner, F f) {
  if (!owner) return 0;
  int n = 0;
  // Indexing also survives the vector growing inside a callback, where an iterator would not.
  size_t count = list.size();  // tweens added by callbacks are not touched
  for (size_t i = 0; i < count; ++i)
    if (list[i]->owner() == owner->handle() && list[i]->isActive()) {
      f(*list[i]);
      ++n;
    }
  return n;
}

int Tweens::Complete(Object* owner) {
  return ForOwner(Engine::Current().Module<Tweens>().tweens_, owner, [](Tween& t) { t.Complete(); });
}
int Tweens::Kill(Object* owner) {
  return ForOwner(Engine::Current().Module<Tweens>().tweens_, owner, [](Tween& t) { t.Kill(); });
}
int Tweens::Count(Object* owner) {
  return ForOwner(Engine::Current().Module<Tweens>().tweens_, owner, [](Tween&) {});
}

void Tweens::Frame(float dt) {
  Engine& e = Engine::Current();
  float unscaled = e.unscaledDeltaTime();
  // Tweens added by callbacks during this pass wait for the next frame.
  size_t n = tweens_.size();
  for (size_t i = 0; i < n; ++i) tweens_[i]->Advance(dt, unscaled);
  tweens_.erase(std::remove_if(tweens_.begin(), tweens_.end(), [](auto& t) { return !t->isActive(); }), tweens_.end());
}

void Tweens::ComponentDestroyed(Component* c) {
  // Matches tweens owned by the component itself or by its game object. They are only flagged here
  // and stay in the list until Frame removes them.
  for (auto& t : tweens_)
    if (t->owner() == c->handle() || (ObjectDB::Resolve(t->owner()) == &c->gameObject())) t->Kill();
}

}  // namespace engine
