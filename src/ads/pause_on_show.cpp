/*
 * Counts the windows that hold a pause in static state shared by the instances. The first pause
 * saves the time scale, and the release that brings the count to zero restores it together with
 * the audio. The count is reset when the engine's run id changes.
 */
#include "ads/pause_on_show.h"

#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/core/type_builder.h"

RK_REGISTER(PauseOnShow)

void PauseOnShow::Describe(engine::TypeBuilder<PauseOnShow>& b) {
  b.Field("currentTimeScale", &PauseOnShow::currentTimeScale);
  b.Op("PauseApp", &PauseOnShow::PauseApp);
}

void PauseOnShow::ResetForRun() {
  if (run_ == engine::Engine::RunId()) return;
  run_ = engine::Engine::RunId();
  pauses_ = 0;
  savedScale_ = 1;
}

void PauseOnShow::OnEnable() { PauseApp(true); }

void PauseOnShow::OnDisable() { PauseApp(false); }

void PauseOnShow::PauseApp(bool state) {
  ResetForRun();
  if (state) {
    // A repeated pause from the same window counts once, so one release undoes it.
    if (pausing_) return;
    pausing_ = true;
    if (pauses_++ == 0) savedScale_ = engine::Time::timeScale();
    // A second window would find the live scale already at 0. Copying the saved one, say 0.5, lets
    // whichever window closes last restore 0.5.
    currentTimeScale = savedScale_;
    engine::AudioListener::setPause(true);
    engine::Time::setTimeScale(0);
    return;
  }
  if (pausing_) {
    pausing_ = false;
    if (--pauses_ > 0) return;  // another window still holds the game
  } else if (pauses_ > 0) {
    // This window holds no pause but another does, so a stray resume must not unfreeze the game.
    return;
  }
  engine::AudioListener::setPause(false);
  engine::Time::setTimeScale(currentTimeScale);
}
