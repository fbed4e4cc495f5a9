#pragma once
// Plays the scene's cutscenes and switches the rest of the game into and out
// of cutscene mode: the player character goes to the timeline (its look-at
// and foot grounding off), the HUD and on-foot controls hide, the camera
// brain changes its update method. Offers the two skip buttons while a
// skippable cutscene runs. One per gameplay scene, on its own object.

#include "core/instance.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace engine {
class Button;
class LookAtIK;
class PlayableDirector;
}  // namespace engine
class TimelineHandler;

class TimelineManager : public engine::Behaviour {
 public:
  RK_COMPONENT(TimelineManager, engine::Behaviour)

  bool InitFromGameManager = true;                      // Init from GameManager's initialisation list
  engine::Ref<engine::Button> SkipButton;               // the small skip button
  engine::Ref<engine::Button> SkipButtonFullscreen;     // the full-screen one

  // ---- runtime ----
  engine::Ref<engine::PlayableDirector> playableDirector;  // the director played last
  bool IsTimelinePlaying = false;                          // from a cutscene's start to its end
  engine::Ref<TimelineHandler> Player;                     // the player character's handler
  engine::Ref<engine::LookAtIK> LIK;                       // its look-at IK, looked up on every switch

  // Set at creation; a read does not search.
  static engine::Ref<TimelineManager> Instance() { return PlainInstance<TimelineManager>::Get(); }

  void Init();
  void PlayFromTimelines(engine::PlayableDirector* m_Director);
  void SkipButtonHandler(bool skiable);
  void isTimeLine(bool status);
  void SkipCutscene();

 private:
  void OnCreate() override;
  void OnStart() override;

  bool warnedNoPlayer_ = false;
};
