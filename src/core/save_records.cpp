/*
 * Builds the save tree of a new player and gives the engine's type builder the name and member
 * pointer of the fields in each record. The nested records are described separately, so a path
 * such as m_WeaponData.m_Weapons passes through several of these functions.
 */
#include "core/save_records.h"

#include "platform/core/type_builder.h"

// CurrentEpisode, CurrentLevel, the coins and the selected character and weapons are not set here;
// they keep the zero defaults of their members.
GameData MakeDefaultGameData() {
  GameData g;
  for (int c = 0; c < 2; ++c) {
    WeaponCategoriesData category;
    // The ten entries share one name, so only category and position tell them apart.
    for (int w = 0; w < 5; ++w) category.Weapon.push_back({"Weapon", w == 0});
    g.m_WeaponData.m_Weapons.push_back(std::move(category));
  }
  EpisodeData episode;
  // Must agree with the loop bound below, since nothing derives one from the other.
  episode.EpisodeTotalLevel = 10;
  episode.Unlock = true;
  // The index is zero-based but the name is not: l = 0 gives "Level1", unlocked, and l = 9 gives
  // "Level10", locked.
  for (int l = 0; l < 10; ++l) episode.m_LevelData.push_back({"Level" + std::to_string(l + 1), l == 0});
  g.m_EpisodeData.push_back(std::move(episode));
  return g;
}

// Described for scene data and scenario reads (`expect field ... Data.m_PlayerData.PlayerCoins`).
void PlayerData::Describe(engine::TypeBuilder<PlayerData>& b) { b.Field("PlayerCoins", &PlayerData::PlayerCoins); }
void CharacterData::Describe(engine::TypeBuilder<CharacterData>& b) {
  b.Field("CurrentCharacter", &CharacterData::CurrentCharacter);
}
void WeaponSelectionData::Describe(engine::TypeBuilder<WeaponSelectionData>& b) {
  // This key is lower-case, unlike "Unlock" in the level and episode records.
  b.Field("Name", &WeaponSelectionData::Name).Field("unlock", &WeaponSelectionData::unlock);
}
void WeaponCategoriesData::Describe(engine::TypeBuilder<WeaponCategoriesData>& b) {
  b.Field("Weapon", &WeaponCategoriesData::Weapon);
}
void WeaponData::Describe(engine::TypeBuilder<WeaponData>& b) {
  b.Field("CurrentLightWeapon", &WeaponData::CurrentLightWeapon)
      .Field("CurrentHeavyWeapon", &WeaponData::CurrentHeavyWeapon)
      .Field("CurrentRangedWeapon", &WeaponData::CurrentRangedWeapon)
      .Field("m_Weapons", &WeaponData::m_Weapons);
}
void LevelData::Describe(engine::TypeBuilder<LevelData>& b) {
  b.Field("LevelSceneName", &LevelData::LevelSceneName).Field("Unlock", &LevelData::Unlock);
}
void EpisodeData::Describe(engine::TypeBuilder<EpisodeData>& b) {
  b.Field("EpisodeTotalLevel", &EpisodeData::EpisodeTotalLevel)
      .Field("Unlock", &EpisodeData::Unlock)
      .Field("m_LevelData", &EpisodeData::m_LevelData);
}
void GameData::Describe(engine::TypeBuilder<GameData>& b) {
  b.Field("m_PlayerData", &GameData::m_PlayerData)
      .Field("m_CharacterData", &GameData::m_CharacterData)
      .Field("m_WeaponData", &GameData::m_WeaponData)
      .Field("CurrentEpisode", &GameData::CurrentEpisode)
      .Field("CurrentLevel", &GameData::CurrentLevel)
      .Field("m_EpisodeData", &GameData::m_EpisodeData);
}
