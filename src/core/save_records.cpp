#include "core/save_records.h"

GameData MakeDefaultGameData() {
  GameData g;
  for (int c = 0; c < 2; ++c) {
    WeaponCategoriesData category;
    for (int w = 0; w < 5; ++w) category.Weapon.push_back({"Weapon", w == 0});
    g.m_WeaponData.m_Weapons.push_back(std::move(category));
  }
  EpisodeData episode;
  episode.EpisodeTotalLevel = 10;
  episode.Unlock = true;
  for (int l = 0; l < 10; ++l) episode.m_LevelData.push_back({"Level" + std::to_string(l + 1), l == 0});
  g.m_EpisodeData.push_back(std::move(episode));
  return g;
}
