#pragma once
// The Settings button's side of the settings panel, in the main menu and on
// the pause panel: it opens the panel, which the desktop draws and drives
// until the player closes it. Reads back whether the panel is open.

#include "platform/core/component.h"

class SettingsMenu : public engine::Behaviour {
 public:
  RK_COMPONENT(SettingsMenu, engine::Behaviour)

  void Open();
  void Close();
  bool isOpen() const;
};
