/*
 * Reads the stored driver choice once at start and passes it, with the models and the timeline, to
 * the shared track binding.
 */
#include "menus/set_driver.h"

#include "story/driver_models.h"
#include "platform/core/engine.h"
#include "platform//core/type_builder.h"
#include "platform/persist/prefs_store.h"
#include "platform/timeline/playable_director.h"

RK_REGISTER(SetDriver)

void SetDriver::Describe(engine::TypeBuilder<SetDriver>& b) {
  b.Field("timelineDir", &SetDriver::timelineDir).Field("Driver", &SetDriver::Driver).Field("driver", &SetDriver::driver);
  b.Op("setDriver", &SetDriver::setDriver);
}

void SetDriver::OnStart() {
  // Set before setDriver, which works from this field; an unset choice gives 0.
  driver = engine::Engine::Current().prefs().GetInt("Driver", 0);
  setDriver();
}

void SetDriver::setDriver() { driver_models::BindDriverTracks(*timelineDir, Driver, driver, gameObject().name()); }
