/*
 * Gives hook lists named operations that reach the scene's global objects. Some go straight to
 * GameManager, CameraManager or PlayerManager; others find a type and its member by string through
 * registry_calls, so renaming such a member means changing the string here too. The numbered
 * passenger operations all end in Passenger, which checks its index before switching anything.
 */
#include "missions/instancemanager.h"

#include "core/game_manager.h"
#include "platform/camera/virtual_camera_brain.h"
#include "platform/core/exceptions.h"
#include "platform/core/log.h"
#include "platform/core/type_builder.h"
#include "story/align.h"
#include "story/camera_manager.h"
#include "story/player_manager.h"
#include "story/registry_calls.h"

RK_REGISTER(Instancemanager)

void Instancemanager::Describe(engine::TypeBuilder<Instancemanager>& b) {
  b.Op("PlayerPosition", &Instancemanager::PlayerPosition)
      .Op("TukTukOnPause", &Instancemanager::TukTukOnPause)
      .Op("Rcccamerastatus", &Instancemanager::Rcccamerastatus)
      .Op("Maincamerastatus", &Instancemanager::Maincamerastatus)
      .Op("TukTukOnof", &Instancemanager::TukTukOnof)
      .Op("Hinttext", &Instancemanager::Hinttext)
      .Op("DroptimelineDir", &Instancemanager::DroptimelineDir)
      .Op("PicktimelineDir", &Instancemanager::PicktimelineDir)
      .Op("ShowControls", &Instancemanager::ShowControls)
      .Op("CrashDetectionTrue", &Instancemanager::CrashDetectionTrue)
      .Op("TyreRotate", &Instancemanager::TyreRotate)
      .Op("PassngerLvl1_1", &Instancemanager::PassngerLvl1_1)
      .Op("PassengerLvl1_2", &Instancemanager::PassengerLvl1_2)
      .Op("passengerLvl2_1", &Instancemanager::passengerLvl2_1)
      .Op("passengerLvl2_2", &Instancemanager::passengerLvl2_2)
      .Op("passengerLvl3_1", &Instancemanager::passengerLvl3_1)
      .Op("passengerLvl3_2", &Instancemanager::passengerLvl3_2)
      .Op("passengerLvl4_1", &Instancemanager::passengerLvl4_1)
      .Op("passengerLvl4_2", &Instancemanager::passengerLvl4_2)
      .Op("passengerLvl4_3", &Instancemanager::passengerLvl4_3)
      .Op("passengerLvl5_1", &Instancemanager::passengerLvl5_1)
      .Op("passengerLvl5_2", &Instancemanager::passengerLvl5_2)
      .Op("passengerLvl5_3", &Instancemanager::passengerLvl5_3);
}

namespace {

// A registered reference field of the scene's `type`, as the object it names.
engine::GameObject* ObjectField(const char* type, const char* field) {
  // A field that holds no object becomes null here and falls through to the throw below, so
  // callers can use the result without a null check.
  engine::Value v = registry_calls::Read(registry_calls::Find(type), field);
  engine::Object* o = v.isObject() ? engine::ObjectDB::Resolve(v.asObject()) : nullptr;
  auto* go = dynamic_cast<engine::GameObject*>(o);
  // The field may refer to a component instead of a game object; its owning object is used then.
  if (!go)
    if (auto* c = dynamic_cast<engine::Component*>(o)) go = &c->gameObject();
  if (!go) engine::ThrowNullReference();
  return go;
}

}  // namespace

void Instancemanager::PlayerPosition(engine::Transform* pos) {
  // Align is looked up on the rickshaw at each call, and a rickshaw without one throws before
  // anything is moved.
  auto* align = GameManager::Instance()->Rikshaw->GetComponent<Align>();
  if (!align) engine::ThrowNullReference();
  align->AlignTransform(pos);
}

void Instancemanager::TukTukOnPause(bool status) { GameManager::Instance()->TukTukcontrols(status); }

void Instancemanager::Rcccamerastatus(bool st) { GameManager::Instance()->rcccamera->SetActive(st); }

void Instancemanager::Maincamerastatus(bool st) { CameraManager::Instance()->CameraBrain->gameObject().SetActive(st); }

void Instancemanager::TukTukOnof(bool st) { GameManager::Instance()->Rikshaw->SetActive(st); }

void Instancemanager::Hinttext(std::string text) {
  registry_calls::Invoke(registry_calls::Find("UIManager"), "Hinttext", {std::move(text)});
}

void Instancemanager::DroptimelineDir() { PlayerManager::instance->DropTimelineDir(); }

void Instancemanager::PicktimelineDir() { PlayerManager::instance->PickTimelineDir(); }

void Instancemanager::ShowControls(bool status) { ObjectField("TutorialManager", "AllControls")->SetActive(status); }

void Instancemanager::CrashDetectionTrue(bool status) {
  // The type and field are plain strings, so the compiler can't check them against the class they
  // name.
  registry_calls::Write(registry_calls::Find("CrashDetection"), "detectCollisionCheck", status);
}

void Instancemanager::TyreRotate(bool rotate) { registry_calls::Write(registry_calls::Find("Rotatetyre"), "yesRotate", rotate); }

// Switches entry k, counted from 0, of the first Rikshaws entry; later entries are not consulted.
// For example, passengerLvl3_1 passes 4, so the table needs at least five passengers. A missing
// entry is logged and the call returns, leaving the other passengers as they were.
void Instancemanager::Passenger(int k, bool st) {
  PlayerManager& pm = *PlayerManager::instance;
  if (pm.Rikshaws.empty()) {
    engine::Log::Error("Instancemanager: the PlayerManager has no Rikshaws entry for passenger " + std::to_string(k));
    return;
  }
  auto& passengers = pm.Rikshaws.front().passengers;
  // The cast turns a negative k into a huge number, so this one comparison rejects both ends of
  // the range.
  if (static_cast<size_t>(k) >= passengers.size()) {
    engine::Log::Error("Instancemanager: passenger " + std::to_string(k) + " is outside the " +
                       std::to_string(passengers.size()) + " passengers");
    return;
  }
  passengers[static_cast<size_t>(k)]->SetActive(st);
}
