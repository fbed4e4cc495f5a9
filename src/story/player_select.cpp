/*
 * Switches play between the listed entries, which are on foot or vehicles, told apart by the
 * component their object carries. selectPlayer turns the set off through offAllPlayer, then turns
 * on the chosen object with its controls and camera and points the screen markers at it. On-foot
 * entries share one rig that takes on the chosen model, while a vehicle takes input away from that
 * rig. The current cutscene fields are filled for a vehicle and cleared on foot.
 */
#include "story/player_select.h"

#include "platform/core/engine.h"
#include "platform//animation/animator.h"
#include "platform/core/log.h"
#include "platform/core/scene_manager.h"
#include "platform/core/type_builder.h"
#include "platform/markers/screen_markers.h"
#include "platform/persist/prefs_store.h"
#include "platform/render/camera.h"
#include "platform/vehicle/vehicle_controller.h"
#include "story/character_controller.h"
#include "story/controller_input_manager.h"
#include "story/look_at_ik_handler.h"
#include "story/registry_calls.h"
#include "story/timeline_controller.h"
#include "story/timeline_events.h"
#include "story/timeline_handler.h"

RK_REGISTER(PlayerSelect)

void Players::Describe(engine::TypeBuilder<Players>& b) {
  b.Field("player", &Players::player)
      .Field("controls", &Players::controls)
      .Field("Start", &Players::Start)
      .Field("Drop", &Players::Drop)
      .Field("pickEvents", &Players::pickEvents)
      .Field("dropEvents", &Players::dropEvents);
}

void PlayerSelect::Describe(engine::TypeBuilder<PlayerSelect>& b) {
  b.Field("player", &PlayerSelect::player)
      .Field("PlayerManager", &PlayerSelect::PlayerManager)
      .Field("CharacterCamera", &PlayerSelect::CharacterCamera)
      .Field("CarCamera", &PlayerSelect::CarCamera)
      .Field("CurrentPlayerIndex", &PlayerSelect::CurrentPlayerIndex)
      .Field("playerCheck", &PlayerSelect::playerCheck)
      .Field("S", &PlayerSelect::S)
      .Field("PickTimeline", &PlayerSelect::PickTimeline)
      .Field("DropTimeline", &PlayerSelect::DropTimeline)
      .Field("PickEvent", &PlayerSelect::PickEvent)
      .Field("DropEvent", &PlayerSelect::DropEvent)
      .Field("currentPlayer", &PlayerSelect::currentPlayer);
  b.Op("selectPlayer", &PlayerSelect::selectPlayer)
      .Op("offAllPlayer", &PlayerSelect::offAllPlayer)
      .Op("timelineSet", &PlayerSelect::timelineSet)
      .Op("onCharacter", &PlayerSelect::onCharacter)
      .Op("onCar", &PlayerSelect::onCar);
}

void PlayerSelect::OnCreate() {
  LazyInstance<PlayerSelect>::Claim(this);
}

namespace {
engine::Camera* CameraBelow(engine::GameObject* go) {
  return go ? go->GetComponentInChildren<engine::Camera>(true) : nullptr;
}
void SetCar(bool isCar) {
  // The component is reached by its registered name, and a scene without one skips the write.
  if (engine::Component* sc = registry_calls::Find("speedController")) registry_calls::Write(sc, "isCar", isCar);
}
}  // namespace

void PlayerSelect::selectPlayer(int a) {
  // Rejected before anything changes, so a bad index leaves the current player as it was.
  if (a < 0 || static_cast<size_t>(a) >= player.size()) {
    engine::Log::Error("Index does not exist");
    engine::Log::Error("PlayerSelect: player " + std::to_string(a) + " is outside the " + std::to_string(player.size()) +
                       " there are");
    return;
  }
  currentPlayer = player[static_cast<size_t>(a)];
  // Must run before the SetActive calls below, because it also switches off the chosen entry's
  // controls, its vehicle and both cameras.
  offAllPlayer();
  CurrentPlayerIndex = a;
  Players& p = player[static_cast<size_t>(a)];
  p.player->SetActive(true);
  if (p.controls) p.controls->SetActive(true);
  engine::ScreenMarkers& markers = engine::ScreenMarkers::Get();
  markers.player = &p.player->transform();

  engine::Animator* rig = PlayerManager.Get();
  // This case is only logged: the object, its controls and the marker target are already set, and
  // the on-foot block below is skipped.
  if (p.player->GetComponent<LookAtIKHandler>() && !rig)
    engine::Log::Error("PlayerSelect on " + gameObject().name() + " has no on-foot rig (PlayerManager) to switch on");
  if (p.player->GetComponent<LookAtIKHandler>() && rig) {
    rig->gameObject().SetActive(true);
    // One rig serves each on-foot model: it borrows the model's avatar, and its controller and
    // timeline handler are pointed at the model's animator. If the model has no animator, the rig
    // keeps its avatar and both pointers become null.
    auto* model = p.player->GetComponent<engine::Animator>();
    if (model) rig->avatar = model->avatar;
    if (auto* cc = rig->gameObject().GetComponent<CharacterController>()) cc->m_Character = model;
    if (auto* th = rig->gameObject().GetComponent<TimelineHandler>()) th->m_Character = model;
    if (CharacterCamera) {
      CharacterCamera->SetActive(true);
      markers.playerCamera = CameraBelow(CharacterCamera.Get());
    }
    SetCar(false);
    // Cleared so that the cutscenes of a vehicle chosen earlier do not stay current on foot.
    PickTimeline = nullptr;
    DropTimeline = nullptr;
    PickEvent = nullptr;
    DropEvent = nullptr;
    if (auto* in = rig->gameObject().GetComponent<ControllerInputManager>()) in->CanControl = true;
  }
  // Not an else branch: an entry carrying both components would run both blocks and end up in the
  // vehicle state.
  if (auto* car = p.player->GetComponent<engine::VehicleController>()) {
    car->canControl = true;
    if (CarCamera) {
      CarCamera->gameObject().SetActive(true);
      markers.playerCamera = CameraBelow(&CarCamera->gameObject());
      CarCamera->target = &car->transform();
    }
    SetCar(true);
    // The index has passed the range check above, so this cannot fail here.
    timelineSet(a);
    // offAllPlayer switches the rig off only if the list holds an on-foot entry, so its input is
    // shut off here in any case.
    if (rig)
      if (auto* in = rig->gameObject().GetComponent<ControllerInputManager>()) in->CanControl = false;
  }
}

// Vehicles go off as whole objects. For an on-foot entry the shared rig goes off instead, and the
// entry's own object is left as it is.
void PlayerSelect::offAllPlayer() {
  for (Players& p : player) {
    if (p.player && p.player->GetComponent<LookAtIKHandler>() && PlayerManager)
      PlayerManager->gameObject().SetActive(false);
    if (p.player && p.player->GetComponent<engine::VehicleController>()) p.player->SetActive(false);
    if (p.controls) p.controls->SetActive(false);
  }
  if (CarCamera) CarCamera->gameObject().SetActive(false);
  if (CharacterCamera) CharacterCamera->SetActive(false);
}

void PlayerSelect::timelineSet(int i) {
  // Checked here as well, because this is also registered as an operation of its own and can be
  // called without selectPlayer.
  if (i < 0 || static_cast<size_t>(i) >= player.size()) {
    engine::Log::Error("PlayerSelect: player " + std::to_string(i) + " is outside the " + std::to_string(player.size()) +
                       " there are");
    return;
  }
  const Players& p = player[static_cast<size_t>(i)];
  PickTimeline = p.Start;
  DropTimeline = p.Drop;
  PickEvent = p.pickEvents;
  DropEvent = p.dropEvents;
}

// Entry 0 is the slot for the character on foot; the vehicles follow it from entry 1.
void PlayerSelect::onCharacter() { selectPlayer(0); }

// The saved car number counts from 0, so it is shifted past the on-foot slot: carNo 2 selects
// entry 3, and with nothing saved entry 1 is taken. A number beyond the list is logged by
// selectPlayer and changes nothing.
void PlayerSelect::onCar() { selectPlayer(engine::Engine::Current().prefs().GetInt("carNo", 0) + 1); }
