/*
 * Dresses a scene with the stored choices from both shops. OnStart copies the driver and paint
 * numbers into fields, and the three steps after it then set the rickshaw's material, show one
 * driver model and hide the other, and bind the timeline.
 */
#include "menus/set_materials.h"

#include "story/driver_models.h"
#include "platform/core/engine.h"
#include "platform//core/log.h"
#include "platform/core/type_builder.h"
#include "platform/persist/prefs_store.h"
#include "platform/render/mesh_renderer.h"
#include "platform/timeline/playable_director.h"

RK_REGISTER(Set_Materials)

void Set_Materials::Describe(engine::TypeBuilder<Set_Materials>& b) {
  b.Field("driver", &Set_Materials::driver)
      .Field("mat", &Set_Materials::mat)
      .Field("Rikshaw", &Set_Materials::Rikshaw)
      .Field("Driver", &Set_Materials::Driver)
      .Field("change_mat", &Set_Materials::change_mat)
      .Field("timelineDir", &Set_Materials::timelineDir);
  b.Op("Rikshawskin", &Set_Materials::Rikshawskin).Op("Driveron", &Set_Materials::Driveron).Op("setDriver", &Set_Materials::setDriver);
}

void Set_Materials::OnStart() {
  engine::PrefsStore& prefs = engine::Engine::Current().prefs();
  driver = prefs.GetInt("Driver", 0);
  mat = prefs.GetInt("currentskin", 0);
  Rikshawskin();
  Driveron();
  setDriver();
}

void Set_Materials::Rikshawskin() {
  // Numbers outside 0 to 3 change nothing and are only logged below. Inside that range the list
  // may still be too short: 3 with 3 materials logs an error and keeps the old paint.
  if (mat >= 0 && mat <= 3) {
    if (static_cast<size_t>(mat) < change_mat.size())
      Rikshaw->setMaterial(change_mat[static_cast<size_t>(mat)]);
    else
      engine::Log::Error("Set_Materials on " + gameObject().name() + ": paint " + std::to_string(mat) +
                         " is outside the " + std::to_string(change_mat.size()) + " materials");
  }
  engine::Log::Info("ChangeMaterial" + std::to_string(mat));
}

void Set_Materials::Driveron() {
  engine::GameObject* shown = driver_models::Model(Driver, driver, gameObject().name());
  // Asks for the opposite model: driver 1 gives 0, and any other value gives 1.
  engine::GameObject* other = driver_models::Model(Driver, driver == 1 ? 0 : 1, gameObject().name());
  if (shown) shown->SetActive(true);
  if (other) other->SetActive(false);
}

void Set_Materials::setDriver() {
  // The timeline is optional here, unlike in SetDriver.
  if (timelineDir) driver_models::BindDriverTracks(*timelineDir, Driver, driver, gameObject().name());
}
