#pragma once
// Owns the save file's tree. The first DataManager to be created keeps the
// tree for the rest of the run (its object survives scene loads); copies
// brought by later scenes remove their whole object at once.

#include <string>

#include "core/instance.h"
#include "core/save_records.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace engine {
class Text;
}

class DataManager : public engine::Behaviour {
 public:
  RK_COMPONENT(DataManager, engine::Behaviour)

  GameData Data;  // the loaded tree

  static engine::Ref<DataManager> Instance() { return LazyInstance<DataManager>::Get(); }

  void SetCoins(int coins, engine::Text* text);
  int GetCoins() const { return Data.m_PlayerData.PlayerCoins; }
  void Save();
  void Load();
  void SaveAndLoad();
  bool LevelIsUnlock(int Episodeindex, int Levelindex) const;
  std::string CurrentLevelScene() const;
  void UnlockNextLevel();
  void UnlockAllLevels(int episode);
  void UnlockAllWeapons();

 private:
  void OnCreate() override;
};
