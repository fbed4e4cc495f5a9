/*
 * Copies the chosen speed unit from the settings store to the vehicle and the label. OnFrame
 * polls, but the store's revision number limits the copying to frames where the settings changed.
 */
#include "menus/speed_unit_setting.h"

#include "platform/core/engine.h"
#include "platform/core/type_builder.h"
#include "platform/settings/settings_store.h"
#include "platform/ui/text.h"
#include "platform/vehicle/vehicle_controller.h"

RK_REGISTER(SpeedUnitSetting)

void SpeedUnitSetting::Describe(engine::TypeBuilder<SpeedUnitSetting>& b) {
  b.Field("vehicle", &SpeedUnitSetting::vehicle).Field("unitText", &SpeedUnitSetting::unitText);
}

void SpeedUnitSetting::OnEnable() {
  // Forgets the last revision seen, so enabling applies the unit even when the settings have not
  // changed since.
  applied_ = ~uint64_t(0);
  Apply();
}

void SpeedUnitSetting::OnFrame() { Apply(); }

void SpeedUnitSetting::Apply() {
  const engine::SettingsStore& store = engine::Engine::Current().settings();
  // With revision 5 applied, frames stop here until the store reports another number, such as 6.
  if (store.revision() == applied_) return;
  applied_ = store.revision();
  engine::SpeedUnit unit = store.values().speedUnit;
  if (vehicle) vehicle->speedUnit = unit;
  if (unitText) unitText->text = engine::SpeedUnitName(unit);
}
