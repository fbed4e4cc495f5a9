/*
 * Keeps the settings in memory and mirrors them to one file. The constructor loads the file; Set
 * changes the values and marks them dirty; EndFrame, ClosePanel and the destructor all write
 * through Flush, which does nothing unless the dirty flag is set. Only EndFrame waits for the
 * pause between writes.
 */
#include "platform/settings/settings_store.h"

#include <cerrno>
#include <filesystem>
#include <vector>

#include "platform/core/log.h"
#include "platform/persist/atomic_file.h"
#include "platform/persist/fs_ops.h"

namespace engine {

namespace {
using Clock = std::chrono::steady_clock;
// A slider dragged across its range is one write, not sixty.
constexpr auto kWritePause = std::chrono::milliseconds(250);
// 1 MiB; a longer file is reported as EFBIG and handled as damaged.
constexpr size_t kMaxBytes = size_t(1) << 20;
}  // namespace

SettingsStore::SettingsStore(std::string dir) : dir_(std::move(dir)) {
  if (dir_.empty()) return;
  path_ = dir_ + "/settings.json";
  Load();
}

SettingsStore::~SettingsStore() { Flush(); }

void SettingsStore::Load() {
  // What a write cut short left behind never became the file.
  RemoveStaleTemps(path_);
  std::optional<std::string> bytes = ReadWholeFile(path_, kMaxBytes);
  if (!bytes) {
    // Saved at once, since later calls may overwrite errno. A missing file is the normal first
    // run: the defaults stand and nothing is written until a change.
    int err = errno;
    if (err == ENOENT) return;
    if (err != EFBIG) {
      held_ = true;
      Log::Error("settings: cannot read " + path_ + ": " + ReadErrorText(err) +
                 "; it is left untouched and changes this run are not saved");
      return;
    }
  }
  // This text stands only for the oversized case, where nothing is parsed; ParseSettings replaces
  // it when it fails.
  std::string why = "larger than 1 MiB";
  std::vector<std::string> warnings;
  std::optional<Settings> s = bytes ? ParseSettings(*bytes, &why, &warnings) : std::nullopt;
  if (!s) {
    std::string aside = KeepAside(path_);
    if (!aside.empty())
      Log::Error("settings: " + path_ + " is damaged (" + why + "); kept as " + aside + ", starting with defaults");
    else
      Log::Error("settings: " + path_ + " is damaged (" + why + ") and could not be kept aside: " +
                 fsops::ErrnoText(errno) + "; starting with defaults");
    return;
  }
  for (const std::string& w : warnings) Log::Warning("settings: " + path_ + ": " + w);
  values_ = *s;
}

void SettingsStore::Set(const Settings& s) {
  // An equal value does not bump the revision or cause a write.
  if (s == values_) return;
  values_ = s;
  ++revision_;
  dirty_ = true;
}

void SettingsStore::ClosePanel() {
  panelOpen_ = false;
  Flush();
}

void SettingsStore::EndFrame() {
  if (dirty_ && Clock::now() - lastWrite_ >= kWritePause) Flush();
}

bool SettingsStore::Flush() {
  if (!dirty_) return true;
  if (path_.empty() || held_) {  // kept in memory only
    dirty_ = false;
    return true;
  }
  // Stamped before the attempt, so a failing write is also spaced by kWritePause: dirty_ stays set
  // and EndFrame would otherwise retry every frame.
  lastWrite_ = Clock::now();
  std::error_code ec;
  std::filesystem::create_directories(dir_, ec);
  // A failed write is logged by WriteFileAtomic; the next change tries again.
  if (!WriteFileAtomic(path_, EncodeSettings(values_))) return false;
  dirty_ = false;
  return true;
}

}  // namespace engine
