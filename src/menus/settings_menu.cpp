/*
 * Forwards open, close and state calls to the engine's settings store and keeps no state of its
 * own. isOpen asks the store on every call, so it also notices a panel closed by other means.
 */
#include "menus/settings_menu.h"

#include "platform/core/engine.h"
#include "platform/core/type_builder.h"
#include "platform/settings/settings_store.h"

RK_REGISTER(SettingsMenu)

void SettingsMenu::Describe(engine::TypeBuilder<SettingsMenu>& b) {
  b.ReadOnly("isOpen", &SettingsMenu::isOpen);
  b.Op("Open", &SettingsMenu::Open).Op("Close", &SettingsMenu::Close);
}

void SettingsMenu::Open() { engine::Engine::Current().settings().OpenPanel(); }
void SettingsMenu::Close() { engine::Engine::Current().settings().ClosePanel(); }
bool SettingsMenu::isOpen() const { return engine::Engine::Current().settings().panelOpen(); }
