#pragma once
// Tweens: a value moved from a start to an end over a duration with an
// easing curve, on game time (standing still at time scale 0) or real time.
// Stepped once per frame by the engine, after the frame callbacks. A tween
// belongs to an object: it dies with it and can be completed or killed
// through it.
//
//   Tweens::Scale(&box->transform(), 1.0f, 0.7f, Ease::OutBack, /*realTime=*/true)
//       ->OnComplete([&] { ... });

#include <functional>
#include <memory>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/object.h"
#include "platform/tween/easing.h"

namespace engine {

class Transform;

class Tween {
 public:
  Tween* OnComplete(std::function<void()> fn) {
    onComplete_ = std::move(fn);
    return this;
  }
  Tween* SetDelay(float seconds) {
    delay_ = seconds;
    return this;
  }
  Tween* SetId(std::string id) {
    id_ = std::move(id);
    return this;
  }
  // Jumps to the end value and runs the completion callback.
  void Complete();
  // Stops where it stands; no callback.
  void Kill() { killed_ = true; }
  bool isActive() const { return !killed_ && !done_; }
  const std::string& id() const { return id_; }
  Handle owner() const { return owner_; }

 private:
  friend class Tweens;
  bool Advance(float dt, float unscaledDt);  // false once finished
  void Apply(float t);

  Handle owner_;
  std::string id_;
  float duration_ = 0, elapsed_ = 0, delay_ = 0;
  Ease ease_ = Ease::Linear;
  bool realTime_ = false;
  bool started_ = false;
  bool done_ = false, killed_ = false;
  std::function<void()> start_;      // reads the start value when the tween begins to move
  std::function<void(float)> apply_;  // eased progress 0..1 (back curves go beyond)
  std::function<void()> onComplete_;
};

class Tweens : public EngineModule {
 public:
  // Uniform scale of `t` from its current x scale to `to`.
  static Tween* Scale(Transform* t, float to, float duration, Ease ease, bool realTime = false);
  // Any float: from `from` to `to`, written through `set`.
  static Tween* Value(Object* owner, float from, float to, float duration, std::function<void(float)> set,
                      Ease ease = Ease::Linear, bool realTime = false);
  // Starts from whatever `get` reads when the tween begins to move.
  static Tween* To(Object* owner, std::function<float()> get, std::function<void(float)> set, float to,
                   float duration, Ease ease = Ease::Linear, bool realTime = false);

  // On tweens of one owner.
  static int Complete(Object* owner);
  static int Kill(Object* owner);
  static int Count(Object* owner);

  void Frame(float dt) override;
  void ComponentDestroyed(Component* c) override;

 private:
  Tween* Add(std::unique_ptr<Tween> t);
  std::vector<std::unique_ptr<Tween>> tweens_;
  bool running_ = false;
};

}  // namespace engine
