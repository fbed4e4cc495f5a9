#include "core/data_manager.h"

#include "core/coins.h"
#include "core/save_load_data.h"
#include "platform/core/log.h"
#include "platform/core/scene_manager.h"
#include "platform/core/type_builder.h"
#include "platform/ui/text.h"

RK_REGISTER(DataManager)

void DataManager::Describe(engine::TypeBuilder<DataManager>& b) {
  b.Field("Data", &DataManager::Data);
  b.Op("SetCoins", &DataManager::SetCoins)
      .Op("GetCoins", &DataManager::GetCoins)
      .Op("Save", &DataManager::Save)
      .Op("Load", &DataManager::Load)
      .Op("SaveAndLoad", &DataManager::SaveAndLoad)
      .Op("LevelIsUnlock", &DataManager::LevelIsUnlock)
      .Op("CurrentLevelScene", &DataManager::CurrentLevelScene)
      .Op("UnlockNextLevel", &DataManager::UnlockNextLevel)
      .Op("UnlockAllLevels", &DataManager::UnlockAllLevels)
      .Op("UnlockAllWeapons", &DataManager::UnlockAllWeapons);
}

void DataManager::OnCreate() {
  if (!LazyInstance<DataManager>::Claim(this)) {
    engine::Destroy(&gameObject());
    return;
  }
  engine::Engine::Current().scenes().DontDestroyOnLoad(&gameObject());
  SaveLoadData::RemoveLeftovers();
  SaveLoadData::Outcome r = SaveLoadData::Read();
  switch (r.status) {
    case SaveLoadData::Status::Loaded:
      Data = std::move(*r.data);
      engine::Log::Info("Load From file");
      return;
    case SaveLoadData::Status::Unreadable:
      // The file may hold the player's progress: never write over it blind.
      Data = MakeDefaultGameData();
      SaveLoadData::HoldFile(r.why);
      engine::Log::Error("The save file could not be read (" + r.why +
                         "); it is left untouched and nothing is saved this run; playing from the default tree");
      return;
    case SaveLoadData::Status::Damaged:
      // The unreadable file has been kept aside; the player starts over rather than crash.
      engine::Log::Error("The save file could not be read (" + r.why + "); starting from the default tree");
      break;
    case SaveLoadData::Status::Missing: break;
  }
  Data = MakeDefaultGameData();
  SaveLoadData::SaveData(Data);
  engine::Log::Info("Default");
}

void DataManager::SetCoins(int coins, engine::Text* text) {
  Data.m_PlayerData.PlayerCoins = AddCoins(Data.m_PlayerData.PlayerCoins, coins);
  if (text) {
    std::string label = "X";  // appended: gcc 12 misjudges the copy bound of "X" + std::string
    text->text = label.append(std::to_string(Data.m_PlayerData.PlayerCoins));
  }
  SaveAndLoad();
}

void DataManager::Save() { SaveLoadData::SaveData(Data); }

void DataManager::Load() {
  // A file that cannot be read leaves the tree in memory as it was.
  if (std::optional<GameData> d = SaveLoadData::LoadData()) Data = std::move(*d);
}

void DataManager::SaveAndLoad() {
  // After a failed write the file still holds the old tree: reading it back
  // would undo the change in memory too. The next save writes it again.
  if (SaveLoadData::SaveData(Data)) Load();
}

bool DataManager::LevelIsUnlock(int Episodeindex, int Levelindex) const {
  return engine::At(engine::At(Data.m_EpisodeData, Episodeindex).m_LevelData, Levelindex).Unlock;
}

std::string DataManager::CurrentLevelScene() const {
  return engine::At(engine::At(Data.m_EpisodeData, Data.CurrentEpisode).m_LevelData, Data.CurrentLevel).LevelSceneName;
}

void DataManager::UnlockNextLevel() {
  EpisodeData& ep = engine::At(Data.m_EpisodeData, Data.CurrentEpisode);
  int next = Data.CurrentLevel + 1;
  if (next >= static_cast<int>(ep.m_LevelData.size())) return;  // the episode's last level
  ep.m_LevelData[static_cast<size_t>(next)].Unlock = true;
}

void DataManager::UnlockAllLevels(int episode) {
  for (LevelData& l : engine::At(Data.m_EpisodeData, episode).m_LevelData) l.Unlock = true;
  SaveAndLoad();
}

void DataManager::UnlockAllWeapons() {
  for (WeaponCategoriesData& c : Data.m_WeaponData.m_Weapons)
    for (WeaponSelectionData& w : c.Weapon) w.unlock = true;
  SaveAndLoad();
}
