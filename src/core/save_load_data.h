#pragma once
// The save file "Kestavel.Data" in the persistent data folder: one GameData
// tree in MS-NRBF, laid out as .NET's BinaryFormatter writes it, so .NET's
// own reader loads our file and we load files it wrote. Main thread only.

#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

#include "core/save_records.h"

class SaveLoadData {
 public:
  static inline const std::string fileName = "Kestavel.Data";

  // Where the file lives without a running engine (tools); with one, its
  // persistent data folder.
  static void SetDataDirectory(std::string dir);
  static std::string FilePath();
  static bool FileCheck();

  // Replaces the file atomically; a failure is logged and the old file kept.
  static void SaveData(const GameData& data);

  // Nothing when the file is missing (logs "No File Found") or is not a
  // GameData; a damaged file is then kept aside under another name, with a
  // log line giving the reason, which `whyNot` also receives.
  static std::optional<GameData> LoadData();
  static std::optional<GameData> LoadData(std::string* whyNot);

  // The file's bytes, without touching the disk.
  static std::string Encode(const GameData& data);
  static std::optional<GameData> Decode(std::string_view bytes, std::string* whyNot);
};

// The tree as JSON, keys in field order, indented by two spaces.
std::string SaveTreeToJson(const GameData& data);

// `rickshaw save new FILE`: writes the default tree. Exit code.
int SaveNewCommand(const std::string& file, std::ostream& out, std::ostream& err);
// `rickshaw save show FILE`: prints the tree as JSON; 1 when FILE is missing
// or not a save file.
int SaveShowCommand(const std::string& file, std::ostream& out, std::ostream& err);
