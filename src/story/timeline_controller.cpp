/*
 * Prepares a cutscene's track bindings and hands its director to the TimelineManager, which
 * activates and plays it. Tracks are matched by exact, case-sensitive output name, and outputs
 * with other names keep the binding they have.
 */
#include "story/timeline_controller.h"

#include "core/game_manager.h"
#include "platform/core/engine.h"
#include "platform//animation/animator.h"
#include "platform/camera/virtual_camera_brain.h"
#include "platform/core/log.h"
#include "platform/core/type_builder.h"
#include "platform/persist/prefs_store.h"
#include "platform/timeline/playable_director.h"
#include "story/camera_manager.h"
#include "story/character_controller.h"
#include "story/player_manager.h"
#include "story/timeline_manager.h"

RK_REGISTER(TimelineController)

void TimelineController::Describe(engine::TypeBuilder<TimelineController>& b) {
  b.Field("SetPlayer", &TimelineController::SetPlayer)
      .Field("driver", &TimelineController::driver)
      .Field("playableDirector", &TimelineController::playableDirector);
  b.Op("Play", &TimelineController::Play).Op("PlayerSet", &TimelineController::PlayerSet);
}

// Read once at start, replacing any value from scene data; a later change of the preference does
// not reach this object.
void TimelineController::OnStart() { driver = engine::Engine::Current().prefs().GetInt("Driver", 0); }

void TimelineController::Play() {
  // Binding comes before playing, so the cutscene starts with the right player, camera and driver.
  if (SetPlayer) PlayerSet();
  TimelineManager::Instance()->PlayFromTimelines(playableDirector.Get());
}

void TimelineController::PlayerSet() {
  engine::PlayableDirector& d = *playableDirector;
  for (const engine::TimelineTrack& out : d.outputs()) {
    if (out.name == "Player") {
      auto* cc = GameManager::Instance()->Player->gameObject().GetComponent<CharacterController>();
      if (!cc) {
        engine::Log::Warning("TimelineController: the player character has no CharacterController to bind \"Player\" to");
        // Skips just this track; the camera and driver tracks are still bound.
        continue;
      }
      // Binds the character's visible model, not the object that carries the controller.
      d.SetGenericBinding(out.name, cc->m_Character.Get());
    } else if (out.name == "Camera") {
      d.SetGenericBinding(out.name, CameraManager::Instance()->CameraBrain.Get());
    } else if (out.name == "driver") {
      d.SetGenericBinding(out.name, PlayerManager::ChosenDriverModel(driver));
    }
  }
}
