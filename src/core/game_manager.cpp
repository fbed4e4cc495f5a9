/*
 * Gives a gameplay scene one place from which its other components are initialised and ticked.
 * Components add callbacks to the lists; OnStart runs the initialisation list once, and the frame
 * and physics hooks run theirs while gamePaused is false. The remaining methods act directly on
 * the referenced objects.
 */
#include "core/game_manager.h"

#include "ads/do_analytics.h"
#include "core/common_methods.h"
#include "core/service_guard.h"
#include "platform/animation/animator.h"
#include "platform/core/log.h"
#include "platform/core/scene_manager.h"
#include "platform/core/type_builder.h"
#include "platform/vehicle/vehicle_controller.h"
#include "story/controller_input_manager.h"

RK_REGISTER(GameManager)

void GameManager::Describe(engine::TypeBuilder<GameManager>& b) {
  b.Field("Player", &GameManager::Player)
      .Field("Rikshaw", &GameManager::Rikshaw)
      .Field("rcccamera", &GameManager::rcccamera)
      .Field("maincamera", &GameManager::maincamera)
      .Field("gamePaused", &GameManager::gamePaused)
      .Field("Controller", &GameManager::Controller);
  b.Op("SetControlls", &GameManager::SetControlls)
      .Op("TukTukcontrols", &GameManager::TukTukcontrols)
      .Op("TukTukOfOn", &GameManager::TukTukOfOn)
      .Op("SetPlayerPosition", &GameManager::SetPlayerPosition)
      .Op("TimeScale", &GameManager::TimeScale)
      .Op("GoogleAnalytic", &GameManager::GoogleAnalytic);
}

void GameManager::OnCreate() {
  LazyInstance<GameManager>::Claim(this);
}

void GameManager::InitAllBehavior() {
  engine::Application::setTargetFrameRate(60);
  if (Player) {
    // Controller is filled here and not at creation, so SetControlls can be used only after this
    // object's start.
    Controller = Player->gameObject().GetComponent<ControllerInputManager>();
  } else {
    // Without a player character the on-foot switches have nothing to act on;
    // the level's own initialisation must still run.
    engine::Log::Warning("GameManager on " + gameObject().name() + " has no Player; on-foot controls are unavailable");
  }
  if (!m_InitAllBehavior.empty()) m_InitAllBehavior.Run();
}

void GameManager::OnFrame() {
  // The flag is separate from the time scale: TimeScale(0) alone does not stop the m_TickUpdate
  // callbacks, and setting gamePaused does not slow engine time.
  if (gamePaused) return;
  if (!m_TickUpdate.empty()) m_TickUpdate.Run();
}

void GameManager::OnPhysicsStep() {
  if (gamePaused) return;
  if (!m_FixedTickUpdate.empty()) m_FixedTickUpdate.Run();
}

void GameManager::SetControlls(bool value) { Controller->CanControl = value; }

void GameManager::TukTukcontrols(bool st) {
  auto* v = Rikshaw->GetComponent<engine::VehicleController>();
  // A Rikshaw object without a VehicleController raises the null-reference error instead of
  // ignoring the switch.
  if (!v) engine::ThrowNullReference();
  v->canControl = st;
}

void GameManager::TukTukOfOn(bool st) { Rikshaw->SetActive(st); }

// The object moved is Rikshaw, not the on-foot Player.
void GameManager::SetPlayerPosition(engine::Transform* t) { CommonMethods::Align(&Rikshaw->transform(), t); }

void GameManager::TimeScale(float time) { engine::Time::setTimeScale(time); }

void GameManager::GoogleAnalytic(std::string str) {
  CallOrLog([&] { DOAnalytics::Instance()->LogScreen(str); }, str);
}
