#pragma once
// The per-scene hub of a gameplay scene: the initialisation, frame and
// physics-step callback lists with the pause flag, the handles to the
// player character, the rickshaw and the cameras, and small switches on
// them. One per gameplay scene; it lives exactly as long as its scene.

#include <string>

#include "core/callback_list.h"
#include "core/instance.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace engine {
class Animator;
class GameObject;
class Transform;
}  // namespace engine
class ControllerInputManager;

class GameManager : public engine::Behaviour {
 public:
  RK_COMPONENT(GameManager, engine::Behaviour)

  m_InitAll m_InitAllBehavior;               // run once at scene start
  TickUpdate m_TickUpdate;                   // every unpaused frame
  FixedTickUpdate m_FixedTickUpdate;         // every unpaused physics step
  engine::Ref<engine::Animator> Player;      // the on-foot player character
  engine::Ref<engine::GameObject> Rikshaw;   // the player's rickshaw
  engine::Ref<engine::GameObject> rcccamera; // the vehicle chase camera
  engine::Ref<engine::GameObject> maincamera;
  bool gamePaused = false;                   // stops the frame and physics-step lists

  // The scene's GameManager, searched for when the stored one is gone.
  static engine::Ref<GameManager> Instance() { return LazyInstance<GameManager>::Get(); }

  void SetControlls(bool value);
  void TukTukcontrols(bool st);
  void TukTukOfOn(bool st);
  void SetPlayerPosition(engine::Transform* t);
  void TimeScale(float time);
  void GoogleAnalytic(std::string str);

  engine::Ref<ControllerInputManager> controller() const { return Controller; }

 private:
  void OnCreate() override;
  void OnStart() override { InitAllBehavior(); }
  void OnFrame() override;
  void OnPhysicsStep() override;
  void InitAllBehavior();

  engine::Ref<ControllerInputManager> Controller;  // taken from Player at scene start
};
