/*
 * Runs one fade at a time on the overlay as a sequence resumed each frame. Init comes either from
 * GameManager's initialisation list or from this component's own OnStart, depending on
 * InitFromGameManager.
 */
#include "core/fading.h"

#include "core/callback_list.h"
#include "core/game_manager.h"
#include "platform/core/scene_manager.h"
#include "platform/core/type_builder.h"
#include "platform/ui/canvas_group.h"

RK_REGISTER(Fading)

void Fading::Describe(engine::TypeBuilder<Fading>& b) {
  b.Field("InitFromGameManager", &Fading::InitFromGameManager)
      .Field("Fader", &Fading::Fader)
      .Field("FadeOutOnLoad", &Fading::FadeOutOnLoad)
      .Field("OnFadeEnd", &Fading::OnFadeEnd);
  b.Op("DoFading", &Fading::DoFading).Op("DoFadingDo", &Fading::DoFadingDo).Op("Init", &Fading::Init);
}

void Fading::OnCreate() {
  LazyInstance<Fading>::Claim(this);
  // GameManager runs this list in its OnStart, so the callback has to be added during creation.
  if (InitFromGameManager) GameManager::Instance()->m_InitAllBehavior.Add(Callback::Of<&Fading::Init>(this));
}

void Fading::OnStart() {
  if (!InitFromGameManager) Init();
}

void Fading::Init() {
  if (FadeOutOnLoad) DoFading(FadingMode::FadeOut, 1, 1);
}

void Fading::DoFading(FadingMode Mode, float Speed, float wait) {
  StopAllSequences();
  Fader->blocksRaycasts = true;
  Fader->alpha = Mode == FadingMode::FadeOut ? 1.0f : 0.0f;
  Fader->gameObject().SetActive(true);
  StartSequence(Fade(Mode, Speed, wait));
}

engine::Sequence Fading::Fade(FadingMode mode, float speed, float wait) {
  engine::WaitSeconds hold{wait};
  co_await hold;
  // The enum value doubles as the end alpha: FadeOut goes from 1 to 0. At speed 0.5 that takes two
  // seconds after the wait; the speed must be above zero for the loop to end.
  float target = static_cast<float>(static_cast<int>(mode));
  while (!engine::Approximately(Fader->alpha, target)) {
    Fader->alpha = engine::MoveTowardsF(Fader->alpha, target, speed * engine::Time::deltaTime());
    engine::NextFrame next;
    co_await next;
  }
  Fader->alpha = target;
  Fader->blocksRaycasts = false;
  OnFadeEnd.Run();
}
