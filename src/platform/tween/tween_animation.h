#pragma once
// A tween configured in scene data on the object it animates. Several on one
// object form a set that code restarts or completes by id.

#include <string>

#include "platform/core/component.h"
#include "platform/core/hook_list.h"
#include "platform/math/vec.h"
#include "platform/tween/easing.h"

namespace engine {

class Tween;

enum class TweenKind { Scale, LocalMove, Fade, Rotate };

class TweenAnimation final : public Behaviour {
 public:
  RK_COMPONENT(TweenAnimation, Behaviour)

  std::string id;                    // restart and complete by this
  TweenKind animationType = TweenKind::Scale;
  float endValueFloat = 1;           // scale factor, or alpha for Fade
  Vec3 endValueV3;                   // position or Euler angles
  float duration = 1;                // seconds
  float delay = 0;                   // seconds before it moves
  Ease easeType = Ease::OutQuad;
  bool isFrom = false;               // animate from the end value to the current one
  bool autoPlay = false;             // start when created
  bool ignoreTimeScale = false;      // run on real time
  HookList onComplete;

  // Restarts this object's tweens whose id is `tweenId`.
  void DORestartById(std::string tweenId);
  void DORestart();
  // Completes every running tween of this object.
  void DOComplete();
  void DOKill();
  bool isPlaying() const;

 private:
  void OnCreate() override;
  void Play();
  void Capture();

  bool captured_ = false;
  Vec3 startV3_;
  float startFloat_ = 1;
  Tween* running_ = nullptr;
  uint64_t runId_ = 0;
};

}  // namespace engine
