/*
 * Dresses the rickshaw from saved preferences at scene start and prepares its two passenger
 * cutscenes. OnStart reads the driver and paint numbers into fields, which Driveron and
 * Rikshawskin then apply. For a cutscene, Bind points the director's named tracks at the live
 * objects, and only after that does the timeline manager get the director to play. The instance
 * claimed in OnCreate lets other code ask for the driver model without holding a reference.
 */
#include "story/player_manager.h"

#include "core/game_manager.h"
#include "platform/core/engine.h"
#include "platform//assets/asset.h"
#include "platform/camera/virtual_camera_brain.h"
#include "platform/core/log.h"
#include "platform/core/scene_manager.h"
#include "platform/core/type_builder.h"
#include "platform/persist/prefs_store.h"
#include "platform/render/mesh_renderer.h"
#include "platform/timeline/playable_director.h"
#include "story/camera_manager.h"
#include "story/driver_models.h"
#include "story/registry_calls.h"
#include "story/timeline_event_sender.h"
#include "story/timeline_manager.h"

RK_REGISTER(PlayerManager)

void Rikshaw::Describe(engine::TypeBuilder<Rikshaw>& b) {
  b.Field("index", &Rikshaw::index)
      .Field("rikshaw", &Rikshaw::rikshaw)
      .Field("change_mat", &Rikshaw::change_mat)
      .Field("skin", &Rikshaw::skin)
      .Field("Driver", &Rikshaw::Driver)
      .Field("passengers", &Rikshaw::passengers)
      .Field("PicktimelineDir", &Rikshaw::PicktimelineDir)
      .Field("DroptimelineDir", &Rikshaw::DroptimelineDir);
}

void PlayerManager::Describe(engine::TypeBuilder<PlayerManager>& b) {
  b.Field("Rikshaws", &PlayerManager::Rikshaws)
      .Field("GirlMaterial", &PlayerManager::GirlMaterial)
      .Field("BoyMaterial", &PlayerManager::BoyMaterial)
      .Field("girlTexture", &PlayerManager::girlTexture)
      .Field("BoyTexture", &PlayerManager::BoyTexture)
      .Field("SetPlayer", &PlayerManager::SetPlayer)
      .Field("index", &PlayerManager::index)
      .Field("driver", &PlayerManager::driver)
      .Field("mat", &PlayerManager::mat);
  b.Op("PickTimelineDir", &PlayerManager::PickTimelineDir)
      .Op("DropTimelineDir", &PlayerManager::DropTimelineDir)
      .Op("PlayerSetPick", &PlayerManager::PlayerSetPick)
      .Op("PlayersetDrop", &PlayerManager::PlayersetDrop)
      .Op("Driveron", &PlayerManager::Driveron)
      .Op("Rikshawskin", &PlayerManager::Rikshawskin);
}

namespace {

// Entry `i` of `list`, or null with an error naming the index and the length.
template <class T>
const T* Entry(const std::vector<T>& list, int i, const std::string& what) {
  if (i >= 0 && static_cast<size_t>(i) < list.size()) return &list[static_cast<size_t>(i)];
  engine::Log::Error("PlayerManager: " + what + " " + std::to_string(i) + " is outside the " +
                     std::to_string(list.size()) + " there are");
  return nullptr;
}

// The pointer leads into the vector, so it is good only until Rikshaws is resized or replaced.
Rikshaw* First(PlayerManager& pm) {
  if (pm.Rikshaws.empty()) {
    engine::Log::Error("PlayerManager on " + pm.gameObject().name() + " has no Rikshaws entry");
    return nullptr;
  }
  return &pm.Rikshaws.front();
}

}  // namespace

void PlayerManager::OnCreate() {
  // ChosenDriverModel works through this instance, so until the claim is made it can only log and
  // return null.
  instance.Claim(this);
}

void PlayerManager::OnStart() {
  engine::PrefsStore& prefs = engine::Engine::Current().prefs();
  // Both numbers must be read before the two calls below, which work from the fields. A missing
  // key gives 0: the female driver and paint 0.
  driver = prefs.GetInt("Driver", 0);
  mat = prefs.GetInt("currentskin", 0);
  Driveron();
  Rikshawskin();
}

// The argument decides, not the field of the same name, so a caller can ask about a value other
// than the one read at scene start.
engine::GameObject* PlayerManager::ChosenDriverModel(int driver) {
  PlayerManager* pm = instance.Get();
  if (!pm) {
    engine::Log::Error("No PlayerManager in the scene for the driver model");
    return nullptr;
  }
  Rikshaw* r = First(*pm);
  return r ? driver_models::Model(r->Driver, driver, "PlayerManager") : nullptr;
}

// Takes the driver from the field but reads the skin number from the preferences on each call, so
// calling it again picks up a newly saved skin.
void PlayerManager::Driveron() {
  Rikshaw* r = First(*this);
  if (!r) return;
  bool male = driver == 1;
  engine::PrefsStore& prefs = engine::Engine::Current().prefs();
  const auto& textures = male ? BoyTexture : girlTexture;
  const auto& material = male ? BoyMaterial : GirlMaterial;
  int skinIndex = prefs.GetInt(male ? "MaleIs" : "FemaleIs", 0);
  // A skin number off the list is logged and an empty material is passed over; either way the
  // model switch below still runs.
  if (const auto* tex = Entry(textures, skinIndex, male ? "male skin" : "female skin"); tex && material)
    material->mainTexture = *tex;
  engine::GameObject* shown = driver_models::Model(r->Driver, driver, "PlayerManager");
  // The entry not chosen: 0 for driver 1, otherwise 1. With a single model and driver 0, the
  // chosen model is found and shown, but this lookup logs an error.
  engine::GameObject* hidden = driver_models::Model(r->Driver, male ? 0 : 1, "PlayerManager");
  if (shown) shown->SetActive(true);
  if (hidden) hidden->SetActive(false);
}

void PlayerManager::Rikshawskin() {
  Rikshaw* r = First(*this);
  // Other paint numbers leave the body as it is, without a log. A number in range but past the
  // list, such as 3 with two materials, is logged by Entry.
  if (!r || mat < 0 || mat > 3) return;  // only paints 0 to 3 show in the levels
  const auto* m = Entry(r->change_mat, mat, "paint");
  if (m) r->skin->setMaterial(*m);
}

bool PlayerManager::Bind(engine::PlayableDirector* d, bool activatePassenger) {
  Rikshaw* r = First(*this);
  if (!r) return false;
  // Read again for each binding, because the passenger can change between cutscenes. The field
  // keeps the number even when it turns out to be off the list.
  index = registry_calls::Read(registry_calls::Find("PassengersManager"), "indexer").asInt();
  // The sender switches itself off after its cutscene, so look among inactive objects too.
  TimelineEventSender* sender = engine::FindObjectOfType<TimelineEventSender>(true);
  engine::Log::Info(std::to_string(index));
  engine::Log::Info(sender ? sender->DisplayName() : "Null");
  const auto* passenger = Entry(r->passengers, index, "passenger");
  // Leaves before the first track is touched, so a bad number cannot produce a half-bound
  // cutscene.
  if (!passenger) return false;
  if (!d) engine::ThrowNullReference();
  // The track name picks the object. Tracks that share a name all get the same one, and a track
  // with any other name keeps its binding.
  for (const engine::TimelineTrack& out : d->outputs()) {
    if (out.name == "Player") {
      d->SetGenericBinding(out.name, GameManager::Instance()->Rikshaw.Get());
    } else if (out.name == "Camera") {
      d->SetGenericBinding(out.name, CameraManager::Instance()->CameraBrain.Get());
    } else if (out.name == "AI") {
      // Only the pick-up switches the passenger on, and only when its timeline has an "AI" track;
      // the drop-off binds the passenger in whatever state it is.
      if (activatePassenger) (*passenger)->SetActive(true);
      d->SetGenericBinding(out.name, passenger->Get());
    } else if (out.name == "Event") {
      d->SetGenericBinding(out.name, sender);
    }
  }
  return true;
}

bool PlayerManager::PlayerSetPick() {
  Rikshaw* r = First(*this);
  return r && Bind(r->PicktimelineDir.Get(), true);
}

bool PlayerManager::PlayersetDrop() {
  Rikshaw* r = First(*this);
  return r && Bind(r->DroptimelineDir.Get(), false);
}

void PlayerManager::PickTimelineDir() {
  // Playing after a failed bind would show whatever objects the tracks held before.
  if (!PlayerSetPick()) return;
  // Entry 0 exists here, since PlayerSetPick returns true only after First has found it.
  TimelineManager::Instance()->PlayFromTimelines(Rikshaws[0].PicktimelineDir.Get());
}

void PlayerManager::DropTimelineDir() {
  // With SetPlayer off the cutscene plays with the bindings it already has. No lookup has run in
  // that case, which is why First is checked below.
  if (SetPlayer && !PlayersetDrop()) return;
  Rikshaw* r = First(*this);
  if (!r) return;
  TimelineManager::Instance()->PlayFromTimelines(r->DroptimelineDir.Get());
}
