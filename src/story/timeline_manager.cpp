/*
 * Runs the one cutscene that is current: it starts the director, wires the skip buttons and
 * switches the game in and out of cutscene mode. PlayFromTimelines stores and plays a director; a
 * TimelineEvents then calls isTimeLine as it is enabled and disabled. That call passes the state
 * on to the player's handler, look-at, the UI and the camera brain. The stored director is shared
 * by isTimeLine and SkipCutscene, so both act on the cutscene played last.
 */
#include "story/timeline_manager.h"

#include <algorithm>

#include "core/game_manager.h"
#include "platform/animation/animator.h"
#include "platform/camera/virtual_camera_brain.h"
#include "platform/core/log.h"
#include "platform/core/type_builder.h"
#include "platform/ik/look_at_ik.h"
#include "platform/timeline/playable_director.h"
#include "platform/ui/button.h"
#include "story/camera_manager.h"
#include "story/registry_calls.h"
#include "story/timeline_handler.h"

RK_REGISTER(TimelineManager)

void TimelineManager::Describe(engine::TypeBuilder<TimelineManager>& b) {
  b.Field("InitFromGameManager", &TimelineManager::InitFromGameManager)
      .Field("SkipButton", &TimelineManager::SkipButton)
      .Field("SkipButtonFullscreen", &TimelineManager::SkipButtonFullscreen)
      .Field("playableDirector", &TimelineManager::playableDirector)
      .Field("IsTimelinePlaying", &TimelineManager::IsTimelinePlaying)
      .Field("Player", &TimelineManager::Player)
      .Field("LIK", &TimelineManager::LIK);
  b.Op("Init", &TimelineManager::Init)
      .Op("PlayFromTimelines", &TimelineManager::PlayFromTimelines)
      .Op("SkipButtonHandler", &TimelineManager::SkipButtonHandler)
      .Op("isTimeLine", &TimelineManager::isTimeLine)
      .Op("SkipCutscene", &TimelineManager::SkipCutscene);
}

void TimelineManager::OnCreate() {
  PlainInstance<TimelineManager>::Claim(this);
  // Init then runs with the game manager's list instead of at this object's own start, so the
  // GameManager has to exist by now.
  if (InitFromGameManager) GameManager::Instance()->m_InitAllBehavior.Add(Callback::Of<&TimelineManager::Init>(this));
}

void TimelineManager::OnStart() {
  if (!InitFromGameManager) Init();
}

void TimelineManager::Init() {
  auto gm = GameManager::Instance();
  Player = gm && gm->Player ? gm->Player->gameObject().GetComponent<TimelineHandler>() : nullptr;
  if (!Player)
    engine::Log::Error("TimelineManager: the player character has no TimelineHandler; cutscenes cannot take it over");
  // Searches inactive children too. Without a player handler, cutscenes still play but leave the
  // player character alone.
  LIK = Player ? Player->gameObject().GetComponentInChildren<engine::LookAtIK>(true) : nullptr;
  SkipButtonHandler(false);
}

void TimelineManager::PlayFromTimelines(engine::PlayableDirector* m_Director) {
  if (!m_Director) engine::ThrowNullReference();
  // Stored before the object goes active: a TimelineEvents on it calls isTimeLine while being
  // enabled, and that call activates the stored director's object. Stored later, it would wake the
  // previous cutscene.
  playableDirector = m_Director;
  m_Director->gameObject().SetActive(true);
  m_Director->Play();
  // Only this cutscene answers a skip press, however many played before.
  for (engine::Button* b : {SkipButton.Get(), SkipButtonFullscreen.Get()}) {
    if (!b) continue;
    b->onClick.RemoveAllListeners();
    b->onClick.AddListener([this] { SkipCutscene(); });
  }
}

// Either button may be unset; the one present is still shown or hidden.
void TimelineManager::SkipButtonHandler(bool skiable) {
  for (engine::Button* b : {SkipButton.Get(), SkipButtonFullscreen.Get()})
    if (b) b->gameObject().SetActive(skiable);
}

void TimelineManager::isTimeLine(bool status) {
  IsTimelinePlaying = status;
  // Switching the mode off also deactivates the director's object, so ending cutscene mode ends
  // the cutscene with it.
  if (auto* d = playableDirector.Get())
    d->gameObject().SetActive(status);
  else
    engine::Log::Warning("TimelineManager: cutscene mode switched before any cutscene was played");
  if (Player) {
    // Looked up before the handler moves the model: at a cutscene's start the model is normally
    // still under the rig, where this search finds it.
    LIK = Player->gameObject().GetComponentInChildren<engine::LookAtIK>(true);
    // At a cutscene's end the model is still off the rig: look there too, or
    // its look-at would stay off for good.
    if (!LIK && Player->m_Character) LIK = Player->m_Character->gameObject().GetComponentInChildren<engine::LookAtIK>(true);
    if (LIK) LIK->setEnabled(!status);
    Player->IsTimeLine(status);
  } else if (!warnedNoPlayer_) {
    warnedNoPlayer_ = true;
    engine::Log::Warning("TimelineManager: no player character to hand to the cutscene");
  }
  // Needs a UIManager on an active object. If there is none, Find returns null and Invoke throws,
  // so the camera update mode below stays unchanged.
  registry_calls::Invoke(registry_calls::Find("UIManager"), "Focus", {status});
  CameraManager::Instance()->ChangeCameraUpdateMode(status ? engine::BrainUpdateMethod::SmartUpdate
                                                           : engine::BrainUpdateMethod::FixedUpdate);
}

// Jumps forward instead of stopping the director: a cutscene of 12 seconds goes to 11.9, and one
// shorter than 0.1 seconds goes to 0. Cutscene mode is not switched off here.
void TimelineManager::SkipCutscene() {
  engine::PlayableDirector* d = playableDirector.Get();
  if (!d) {
    engine::Log::Warning("TimelineManager: no cutscene to skip");
    return;
  }
  // Land just before the end, so whatever the cutscene does there still happens.
  d->setTime(std::max(0.0, d->duration() - 0.1));
}
