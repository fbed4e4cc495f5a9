#pragma once
// The full-screen fade overlay. A fade jumps the overlay to its start alpha
// (blocking input), waits, moves the alpha to the mode's value at `Speed`
// per second of game time, then stops blocking and runs OnFadeEnd. A new
// fade abandons a running one where it stands.

#include "core/instance.h"
#include "platform/core/component.h"
#include "platform/core/type_builder_fwd.h"
#include "platform/core/hook_list.h"
#include "platform/core/ref.h"
#include "platform/core/sequence.h"

namespace engine {
class CanvasGroup;
}

enum class FadingMode { FadeOut = 0, FadeIn = 1 };  // the value is the target alpha
RK_ENUM(FadingMode, {{"FadeOut", 0}, {"FadeIn", 1}})

class Fading : public engine::Behaviour {
 public:
  RK_COMPONENT(Fading, engine::Behaviour)

  bool InitFromGameManager = true;       // Init from GameManager's initialisation list
  engine::Ref<engine::CanvasGroup> Fader;  // the full-screen overlay
  bool FadeOutOnLoad = false;            // the scene starts covered and clears
  engine::HookList OnFadeEnd;

  static engine::Ref<Fading> Instance() { return LazyInstance<Fading>::Get(); }

  void Init();
  void DoFading(FadingMode Mode, float Speed, float wait);
  void DoFadingDo() { DoFading(FadingMode::FadeOut, 1, 1); }

 private:
  void OnCreate() override;
  void OnStart() override;
  engine::Sequence Fade(FadingMode mode, float speed, float wait);
};
