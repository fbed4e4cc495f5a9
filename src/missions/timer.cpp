/*
 * Counts seconds down once per unpaused frame and draws them as minutes and seconds. TimeStart
 * sets a new amount, while Timestop and TimeResume only switch counting and the display, so the
 * remaining time survives a stop. GameManager, UIManager and ActivityManager are reached through
 * their global instances.
 */
#include "missions/timer.h"

#include <cmath>

#include "core/game_manager.h"
#include "driving/ui_manager.h"
#include "missions/activity_manager.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/type_builder.h"
#include "platform/text/format.h"
#include "platform/ui/text.h"

RK_REGISTER(Timer)

void Timer::Describe(engine::TypeBuilder<Timer>& b) {
  b.Field("TimeRemaing", &Timer::TimeRemaing).Field("Timeisrunning", &Timer::Timeisrunning);
  b.Op("TimeStart", &Timer::TimeStart)
      .Op("TimeResume", &Timer::TimeResume)
      .Op("Timestop", &Timer::Timestop)
      .Op("TimeIncrease", &Timer::TimeIncrease)
      .Op("TimeRemaining", &Timer::TimeRemaining)
      .Op("DisplayTime", &Timer::DisplayTime);
}

void Timer::OnCreate() {
  if (!instance.Claim(this)) engine::Destroy(this);
}

void Timer::OnFrame() {
  // Pausing skips the whole step, so neither the count nor the label changes.
  if (GameManager::Instance()->gamePaused) return;
  TimeRemaining();
}

void Timer::TimeStart(float time) {
  Timeisrunning = true;
  UIManager::Instance()->TimerObj->SetActive(true);
  TimeRemaing = time;
}

void Timer::TimeResume() {
  Timeisrunning = true;
  UIManager::Instance()->TimerObj->SetActive(true);
}

void Timer::Timestop() {
  Timeisrunning = false;
  UIManager::Instance()->TimerObj->SetActive(false);
}

// Adds to the remaining seconds whether or not the clock is running.
void Timer::TimeIncrease() {
  TimeRemaing += 30;
  UIManager::Instance()->Timetext->text = engine::text::Float(TimeRemaing);
}

void Timer::TimeRemaining() {
  if (!Timeisrunning) return;
  // The last step may go below zero: 0.01 s left minus a 0.016 s frame gives -0.006. The timeout
  // branch then runs on the next unpaused frame and resets the value to 0.
  if (TimeRemaing > 0) {
    // The label shows the value at the start of the frame.
    DisplayTime(TimeRemaing);
    TimeRemaing -= engine::Time::deltaTime();
    return;
  }
  engine::Log::Info("Timeout");
  TimeRemaing = 0;
  ActivityManager::Instance()->currentActivityFailed("Time Is Up");
}

void Timer::DisplayTime(float Timetodisplay) {
  // Both parts are rounded down: 125.7 gives 2 minutes and 5 seconds.
  float minutes = std::floor(Timetodisplay / 60);
  float seconds = std::floor(std::fmod(Timetodisplay, 60.0f));
  UIManager::Instance()->Timetext->text = engine::text::Pad2(minutes) + ":" + engine::text::Pad2(seconds);
}
