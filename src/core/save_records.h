#pragma once
// The records of the save file, in the field order the file lists them.
// They are plain values: a null in a file reads as the member's default here.

#include <string>
#include <vector>

#include "platform/core/type_builder_fwd.h"

struct PlayerData {
  RK_RECORD(PlayerData)
  int PlayerCoins = 0;

  bool operator==(const PlayerData&) const = default;
};

struct CharacterData {
  RK_RECORD(CharacterData)
  int CurrentCharacter = 0;

  bool operator==(const CharacterData&) const = default;
};

struct WeaponSelectionData {
  RK_RECORD(WeaponSelectionData)
  std::string Name = "Weapon";
  bool unlock = false;

  bool operator==(const WeaponSelectionData&) const = default;
};

struct WeaponCategoriesData {
  RK_RECORD(WeaponCategoriesData)
  std::vector<WeaponSelectionData> Weapon;

  bool operator==(const WeaponCategoriesData&) const = default;
};

struct WeaponData {
  RK_RECORD(WeaponData)
  int CurrentLightWeapon = 0;
  int CurrentHeavyWeapon = 0;
  int CurrentRangedWeapon = 0;
  std::vector<WeaponCategoriesData> m_Weapons;

  bool operator==(const WeaponData&) const = default;
};

struct LevelData {
  RK_RECORD(LevelData)
  std::string LevelSceneName;
  bool Unlock = false;

  bool operator==(const LevelData&) const = default;
};

struct EpisodeData {
  RK_RECORD(EpisodeData)
  int EpisodeTotalLevel = 0;
  bool Unlock = false;
  std::vector<LevelData> m_LevelData;

  bool operator==(const EpisodeData&) const = default;
};

struct GameData {
  RK_RECORD(GameData)
  PlayerData m_PlayerData;
  CharacterData m_CharacterData;
  WeaponData m_WeaponData;
  int CurrentEpisode = 0;
  int CurrentLevel = 0;
  std::vector<EpisodeData> m_EpisodeData;

  bool operator==(const GameData&) const = default;
};

// A new player's tree: two weapon categories of five with the first of each
// unlocked, one episode of ten levels with the first unlocked.
GameData MakeDefaultGameData();
