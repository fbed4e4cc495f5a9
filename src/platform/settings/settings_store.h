#pragma once
// The player's settings for one run of the game, read from settings.json in
// the data folder when the engine starts and written back after each change.
//
// Writes replace the file atomically (a temporary file beside it, fsync,
// rename, fsync of the folder), at most one every quarter second while the
// player moves a slider, and always before the store goes. A file that is
// not settings (not a JSON object) is kept aside as settings.json.damaged-*
// with an error in the log and the game starts from the defaults; a value
// that cannot be used keeps its default with a warning. A file that cannot
// be read at all (EIO, a FIFO) is left untouched: changes this run are kept
// in memory only.
//
// The store also says whether the settings panel is open; the desktop draws
// and drives it, the game opens it (menus, pause panel).

#include <chrono>
#include <cstdint>
#include <string>

#include "platform/settings/settings.h"

namespace engine {

class SettingsStore {
 public:
  // An empty `dir` keeps the settings in memory.
  explicit SettingsStore(std::string dir);
  ~SettingsStore();  // writes what is pending
  SettingsStore(const SettingsStore&) = delete;
  SettingsStore& operator=(const SettingsStore&) = delete;

  const Settings& values() const { return values_; }
  // Takes effect at once; written within a quarter second (EndFrame).
  void Set(const Settings& s);
  // Bumped by every change, so whoever applies a setting can tell when to.
  uint64_t revision() const { return revision_; }

  // Called at the end of every frame: writes the file if it changed.
  void EndFrame();
  // Writes the file now if it changed; false when the write failed.
  bool Flush();

  bool panelOpen() const { return panelOpen_; }
  void OpenPanel() { panelOpen_ = true; }
  void ClosePanel();

  const std::string& filePath() const { return path_; }
  bool held() const { return held_; }

 private:
  void Load();

  std::string dir_;
  std::string path_;
  Settings values_;
  uint64_t revision_ = 0;
  bool dirty_ = false;
  bool held_ = false;
  bool panelOpen_ = false;
  std::chrono::steady_clock::time_point lastWrite_{};
};

}  // namespace engine
