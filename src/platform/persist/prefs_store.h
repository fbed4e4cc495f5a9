#pragma once
// The preferences store: integers, floats and strings by key, persisted in
// the data directory.
//
// Persistence: at the end of every frame in which something changed, the
// whole store is serialised and written to a fresh temporary file beside the
// store file (write only: the frame never waits for the disk). A writer
// thread then fsyncs it, renames it over the store file and fsyncs the
// directory, so a change is durable within a few milliseconds. If the
// process dies before the rename, the complete temporary file is found and
// committed at the next start, so a value written survives the process being
// killed once its frame has ended. After any failed step the old store file
// stays untouched and the error is logged.
//
// A store file whose content is damaged is kept aside under another name,
// an error is logged and the store starts empty. One that cannot be read at
// all (EIO, EACCES, not a regular file), even after a few tries, is held:
// the store starts empty, keeps changes in memory, and writes nothing over
// it for as long as it is open.

#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <variant>
#include <vector>

namespace engine {

class PrefsStore {
 public:
  enum class Type { None, Int, Float, String };

  // Opens (or creates) the store in `dir`. An empty `dir` keeps it in memory.
  explicit PrefsStore(std::string dir);
  ~PrefsStore();  // writes what is pending and waits until it is durable
  PrefsStore(const PrefsStore&) = delete;
  PrefsStore& operator=(const PrefsStore&) = delete;

  int GetInt(std::string_view key, int def = 0) const;
  float GetFloat(std::string_view key, float def = 0.0f) const;
  std::string GetString(std::string_view key, std::string_view def = "") const;
  void SetInt(std::string_view key, int value);
  void SetFloat(std::string_view key, float value);
  void SetString(std::string_view key, std::string_view value);
  bool HasKey(std::string_view key) const;
  Type TypeOf(std::string_view key) const;
  void DeleteKey(std::string_view key);
  void DeleteAll();
  size_t size() const { return values_.size(); }
  // Every key, in order (a replay compares the whole store).
  std::vector<std::string> Keys() const;

  // Called at the end of every frame: writes the store if it changed.
  void EndFrame();
  // Blocks until everything handed over so far is durable or has failed.
  void WaitDurable();

  const std::string& filePath() const { return path_; }
  bool held() const { return held_; }

 private:
  using Entry = std::variant<int32_t, float, std::string>;
  struct Writer;

  void Load();
  // Writes the store if it changed; `force` ignores the pause after a failure.
  void Flush(bool force);
  template <typename T>
  void Put(std::string_view key, T value);

  std::string dir_;
  std::string path_;
  std::map<std::string, Entry, std::less<>> values_;
  bool dirty_ = false;
  bool held_ = false;  // the file could not be read at open: never written over
  std::unique_ptr<Writer> writer_;
};

}  // namespace engine
