#pragma once
// The level selection screen: one button per level, playable up to the
// highest unlocked level, and the coin balance. Choosing a level stores its
// index under "Activity" and moves on to the driver shop. Lives with the
// "LevelSelection" scene; keeps no state beyond the preferences store.

#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/core/sequence.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

class LevelSelection : public engine::Behaviour {
 public:
  RK_COMPONENT(LevelSelection, engine::Behaviour)

  std::vector<engine::Ref<engine::Button>> levelButttons;  // index = level index
  int startLevel = 0;                                      // not used
  engine::Ref<engine::Text> coinstext;                     // the coin badge, when the screen has one

  void Back();
  void OnClick_Level(int id);
  void RestartLevel();
  void RestartThisLevel();
  void Rateus();
  void ShowAds() {}
  void Analytics(std::string Msg);

 private:
  void OnEnable() override;
  engine::Sequence RestartAfter(float seconds);
};
