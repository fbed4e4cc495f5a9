#pragma once
// The save file "Kestavel.Data" in the persistent data folder: one GameData
// tree in MS-NRBF, laid out as .NET's BinaryFormatter writes it, so .NET's
// own reader loads our file and we load files it wrote. Main thread only.
//
// A run without a data folder (an engine made without one, or no folder
// set) keeps the file's bytes in memory for that run and writes nothing.

#include <cstddef>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

#include "core/save_records.h"

class SaveLoadData {
 public:
  static inline const std::string fileName = "Kestavel.Data";
  // Far beyond any real save (about 1.5 KB); a larger file, or one whose
  // shared records would expand past the tree limit, is treated as damaged.
  static constexpr size_t kMaxFileBytes = size_t(16) << 20;
  static constexpr size_t kMaxTreeBytes = size_t(16) << 20;

  // Where the file lives without a running engine (tools, tests); empty:
  // in memory. With an engine, its persistent data folder.
  static void SetDataDirectory(std::string dir);
  static std::string FilePath();
  static bool FileCheck();

  // Replaces the file atomically; false (logged) when the old file was kept,
  // including while the file is held (below).
  static bool SaveData(const GameData& data);

  // Nothing when the file is missing (logs "No File Found") or is not a
  // GameData; a damaged file is then kept aside under another name, with a
  // log line giving the reason, which `whyNot` also receives.
  static std::optional<GameData> LoadData();
  static std::optional<GameData> LoadData(std::string* whyNot);

  enum class Status { Loaded, Missing, Unreadable, Damaged };
  struct Outcome {
    Status status = Status::Missing;
    std::optional<GameData> data;
    std::string why;
  };
  // LoadData with the reason told apart: a read that fails for another
  // reason than the content (EIO, EACCES, a FIFO) is tried again a few
  // times and then reported as Unreadable, leaving the file where it is.
  static Outcome Read();

  // After an Unreadable start the file may hold progress we could not see:
  // no write replaces it for the rest of this run. Logged once by the caller.
  static void HoldFile(std::string why);
  static bool held();

  // Temporary files of writes that a killed process never renamed.
  static void RemoveLeftovers();

  // The file's bytes, without touching the disk.
  static std::string Encode(const GameData& data);
  static std::optional<GameData> Decode(std::string_view bytes, std::string* whyNot);
};

// The tree as JSON, keys in field order, indented by two spaces.
std::string SaveTreeToJson(const GameData& data);

// `rickshaw save new FILE`: writes the default tree to a new name or over a
// regular file (never over a device, FIFO, folder or link). Exit code.
int SaveNewCommand(const std::string& file, std::ostream& out, std::ostream& err);
// `rickshaw save show FILE`: prints the tree as JSON; 1 when FILE is missing,
// not a regular file, too large or not a save file.
int SaveShowCommand(const std::string& file, std::ostream& out, std::ostream& err);
