/*
 * Runs both turn signals through one pair of sequences, with a side flag choosing the lamp, button
 * and on-state. leftInd and rightInd set their own side's state, clear the other's and start
 * Blink. Blink keeps going while its flag is set, and SwitchOffAfter is what clears that flag when
 * time runs out.
 */
#include "driving/indicators.h"

#include "platform/audio/audio_source.h"
#include "platform/core/type_builder.h"
#include "platform/ui/button.h"

RK_REGISTER(Indicators)

void Indicators::Describe(engine::TypeBuilder<Indicators>& b) {
  b.Field("left", &Indicators::left)
      .Field("Right", &Indicators::Right)
      .Field("leftindicator", &Indicators::leftindicator)
      .Field("Rightindictor", &Indicators::Rightindictor)
      .Field("Indsound", &Indicators::Indsound)
      .Field("Audio", &Indicators::Audio)
      .Field("Leftbtn", &Indicators::Leftbtn)
      .Field("Rightbtn", &Indicators::Rightbtn);
  b.Op("leftInd", &Indicators::leftInd).Op("rightInd", &Indicators::rightInd);
}

void Indicators::leftInd() {
  left = true;
  Right = false;
  leftindicator->SetActive(true);
  Rightindictor->SetActive(false);
  StartSequence(Blink(true));
}

void Indicators::rightInd() {
  Right = true;
  left = false;
  Rightindictor->SetActive(true);
  leftindicator->SetActive(false);
  StartSequence(Blink(false));
}

engine::Sequence Indicators::Blink(bool leftSide) {
  // The flag is tested once per 0.4-second cycle, so a change made during a cycle does not cut
  // that cycle short.
  while (On(leftSide)) {
    engine::WaitSeconds lit{0.2f};
    co_await lit;
    Lamp(leftSide)->SetActive(false);
    Audio->PlayOneShot(Indsound);
    engine::WaitSeconds dark{0.2f};
    co_await dark;
    Audio->PlayOneShot(Indsound);
    Lamp(leftSide)->SetActive(true);
    // The first of these timers starts 0.4 seconds after the press and ends at about 5.4 seconds.
    StartSequence(SwitchOffAfter(leftSide));
  }
}

engine::Sequence Indicators::SwitchOffAfter(bool leftSide) {
  engine::WaitSeconds wait{5.0f};
  co_await wait;
  // On returns a reference, so this assignment writes left or Right itself.
  On(leftSide) = false;
  Lamp(leftSide)->SetActive(false);
  (leftSide ? Leftbtn : Rightbtn)->interactable = true;
}
