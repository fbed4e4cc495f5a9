#include "platform/persist/prefs_store.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <vector>

#include "platform/core/log.h"
#include "platform/persist/atomic_file.h"
#include "platform/persist/fs_ops.h"
#include "platform/persist/prefs_codec.h"

namespace engine {

namespace {

using Clock = std::chrono::steady_clock;
// After a failed write, wait this long before trying again, so a full disk
// costs one log line a second rather than one a frame.
constexpr auto kRetryPause = std::chrono::seconds(1);
constexpr std::string_view kTempMark = ".tmp-";
// Far beyond what a game stores; a larger file is treated as damaged.
constexpr size_t kMaxStoreBytes = size_t(64) << 20;

std::string ErrText() { return fsops::ErrnoText(errno); }

// The generation a temporary file's name claims, or 0 when the name is not one of ours.
uint64_t TempGeneration(std::string_view name, std::string_view storeName) {
  if (name.size() <= storeName.size() + kTempMark.size() || name.substr(0, storeName.size()) != storeName ||
      name.substr(storeName.size(), kTempMark.size()) != kTempMark)
    return 0;
  std::string_view digits = name.substr(storeName.size() + kTempMark.size());
  if (digits.size() > 18) return 0;  // not a number we wrote; would overflow
  uint64_t gen = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return 0;
    gen = gen * 10 + static_cast<uint64_t>(c - '0');
  }
  return gen;
}

}  // namespace

// Owns the temporary files handed over by EndFrame until each is committed,
// superseded or failed. Lives as long as the store; the thread is joined by
// the store's destructor.
struct PrefsStore::Writer {
  struct Job {
    int fd;
    std::string temp;
  };

  std::string dir;
  std::string path;

  std::mutex mu;
  std::condition_variable wake;
  std::condition_variable done;
  std::vector<Job> queue;
  uint64_t handed = 0;
  uint64_t finished = 0;
  bool stop = false;
  std::atomic<bool> failed{false};  // the last commit failed: the store must be written again
  std::thread thread;

  // Caller thread only.
  uint64_t generation = 0;
  std::string buffer;
  Clock::time_point retryAt{};

  void Run() {
    std::vector<Job> jobs;
    for (;;) {
      {
        std::unique_lock lock(mu);
        wake.wait(lock, [&] { return stop || !queue.empty(); });
        if (queue.empty()) return;
        jobs.swap(queue);
      }
      // Only the newest copy matters; it holds every older change.
      for (size_t i = 0; i + 1 < jobs.size(); ++i) {
        ::close(jobs[i].fd);
        fsops::RemoveQuietly(jobs[i].temp);
      }
      Commit(jobs.back());
      {
        std::lock_guard lock(mu);
        finished += jobs.size();
      }
      done.notify_all();
      jobs.clear();
    }
  }

  void Commit(const Job& job) {
    auto fail = [&](const char* what) {
      Log::Error("prefs: " + std::string(what) + " " + job.temp + " failed: " + ErrText() + "; " + path +
                 " left as it was");
      fsops::RemoveQuietly(job.temp);
      failed = true;
    };
    if (!fsops::Fsync(job.fd, job.temp)) {
      ::close(job.fd);
      return fail("fsync of");
    }
    if (!fsops::Close(job.fd, job.temp)) return fail("closing");
    if (!fsops::Rename(job.temp, path)) return fail("renaming");
    if (!fsops::FsyncDir(dir)) {
      Log::Error("prefs: fsync of folder " + dir + " failed: " + ErrText() + "; " + path +
                 " may not survive a power loss");
      failed = true;
      return;
    }
    failed = false;
  }
};

PrefsStore::PrefsStore(std::string dir) : dir_(std::move(dir)) {
  if (dir_.empty()) return;
  path_ = dir_ + "/prefs.json";
  writer_ = std::make_unique<Writer>();
  writer_->dir = dir_;
  writer_->path = path_;
  Load();
  writer_->thread = std::thread([w = writer_.get()] { w->Run(); });
}

PrefsStore::~PrefsStore() {
  if (!writer_) return;
  Flush(true);
  WaitDurable();
  {
    std::lock_guard lock(writer_->mu);
    writer_->stop = true;
  }
  writer_->wake.notify_all();
  writer_->thread.join();
}

template <typename T>
void PrefsStore::Put(std::string_view key, T value) {
  auto it = values_.find(key);
  if (it == values_.end()) {
    values_.emplace(std::string(key), Entry(std::move(value)));
    dirty_ = true;
    return;
  }
  // Games set the same value every frame; only a real change costs a write.
  if (const T* old = std::get_if<T>(&it->second)) {
    bool same;
    if constexpr (std::is_same_v<T, float>) same = std::memcmp(old, &value, sizeof value) == 0;
    else same = *old == value;
    if (same) return;
  }
  it->second = std::move(value);
  dirty_ = true;
}

int PrefsStore::GetInt(std::string_view key, int def) const {
  auto it = values_.find(key);
  if (it == values_.end() || !std::holds_alternative<int32_t>(it->second)) return def;
  return std::get<int32_t>(it->second);
}

float PrefsStore::GetFloat(std::string_view key, float def) const {
  auto it = values_.find(key);
  if (it == values_.end() || !std::holds_alternative<float>(it->second)) return def;
  return std::get<float>(it->second);
}

std::string PrefsStore::GetString(std::string_view key, std::string_view def) const {
  auto it = values_.find(key);
  if (it == values_.end() || !std::holds_alternative<std::string>(it->second)) return std::string(def);
  return std::get<std::string>(it->second);
}

void PrefsStore::SetInt(std::string_view key, int value) { Put(key, int32_t(value)); }
void PrefsStore::SetFloat(std::string_view key, float value) { Put(key, value); }
void PrefsStore::SetString(std::string_view key, std::string_view value) { Put(key, std::string(value)); }

std::vector<std::string> PrefsStore::Keys() const {
  std::vector<std::string> out;
  for (const auto& [k, v] : values_) out.push_back(k);
  return out;
}

bool PrefsStore::HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

PrefsStore::Type PrefsStore::TypeOf(std::string_view key) const {
  auto it = values_.find(key);
  if (it == values_.end()) return Type::None;
  return static_cast<Type>(it->second.index() + 1);
}

void PrefsStore::DeleteKey(std::string_view key) {
  auto it = values_.find(key);
  if (it == values_.end()) return;
  values_.erase(it);
  dirty_ = true;
}

void PrefsStore::DeleteAll() {
  if (values_.empty()) return;
  values_.clear();
  dirty_ = true;
}

void PrefsStore::EndFrame() { Flush(false); }

void PrefsStore::Flush(bool force) {
  if (!writer_) {
    dirty_ = false;
    return;
  }
  if (held_) return;
  Writer& w = *writer_;
  if (w.failed.exchange(false)) {
    dirty_ = true;
    w.retryAt = Clock::now() + kRetryPause;
  }
  if (!dirty_) return;
  if (!force && w.retryAt != Clock::time_point{} && Clock::now() < w.retryAt) return;

  // A leftover with the next name (a failed removal) only costs a number.
  std::string temp;
  int fd = -1;
  for (int attempt = 0; attempt < 8 && fd < 0; ++attempt) {
    ++w.generation;
    temp = path_ + std::string(kTempMark) + std::to_string(w.generation);
    fd = fsops::CreateNew(temp);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) {
    Log::Error("prefs: creating " + temp + " failed: " + ErrText() + "; " + path_ + " left as it was");
    w.retryAt = Clock::now() + kRetryPause;
    return;
  }
  prefs_codec::Encode(values_, w.generation, &w.buffer);
  if (!fsops::WriteAll(fd, w.buffer, temp)) {
    Log::Error("prefs: writing " + temp + " failed: " + ErrText() + "; " + path_ + " left as it was");
    ::close(fd);
    fsops::RemoveQuietly(temp);
    w.retryAt = Clock::now() + kRetryPause;
    return;
  }
  // The bytes are in the kernel now; fsync and rename happen on the writer.
  {
    std::lock_guard lock(w.mu);
    w.queue.push_back({fd, std::move(temp)});
    ++w.handed;
  }
  w.wake.notify_one();
  dirty_ = false;
  w.retryAt = {};
}

void PrefsStore::WaitDurable() {
  if (!writer_) return;
  std::unique_lock lock(writer_->mu);
  writer_->done.wait(lock, [&] { return writer_->finished == writer_->handed; });
}

void PrefsStore::Load() {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::create_directories(dir_, ec);
  if (ec) Log::Error("prefs: cannot create folder " + dir_ + ": " + ec.message());

  uint64_t storeGen = 0;
  bool haveStore = false;
  // A failed read says nothing about the file's content (a network file
  // system's hiccup, a busy device): three tries, 0.1 s at most.
  std::optional<std::string> bytes;
  int readErr = 0;
  for (int attempt = 0; attempt < 3; ++attempt) {
    if (attempt) ::usleep(static_cast<useconds_t>(attempt) * 30000);
    bytes = ReadWholeFile(path_, kMaxStoreBytes);
    readErr = bytes ? 0 : errno;
    if (bytes || readErr == ENOENT || readErr == EFBIG || readErr == EINVAL) break;
  }
  if (readErr == EFBIG) bytes = std::string();  // set aside below as damaged
  if (readErr != 0 && readErr != ENOENT && readErr != EFBIG) {
    // It may hold the player's progress: nothing replaces it this run, and
    // leftovers beside it cannot be judged against it.
    held_ = true;
    Log::Error("prefs: cannot read " + path_ + ": " + ReadErrorText(readErr) +
               "; it is left untouched and changes this run are not saved");
    return;
  }
  if (bytes) {
    prefs_codec::Decoded d;
    std::string why;
    if (readErr == EFBIG) {
      why = "larger than " + std::to_string(kMaxStoreBytes >> 20) + " MiB";
    } else if (prefs_codec::Decode(*bytes, &d, &why)) {
      values_ = std::move(d.values);
      storeGen = d.generation;
      haveStore = true;
    } else {
      // Kept for a person to look at; the game goes on with defaults.
      std::string aside = KeepAside(path_);
      if (!aside.empty())
        Log::Error("prefs: " + path_ + " is damaged (" + why + "); kept as " + aside + ", starting with defaults");
      else
        Log::Error("prefs: " + path_ + " is damaged (" + why + ") and could not be kept aside: " + ErrText() +
                   "; starting with defaults");
    }
  }

  // Temporary files left by a process that stopped between EndFrame and the
  // rename: the newest complete one newer than the store holds the latest values.
  const std::string storeName = fs::path(path_).filename().string();
  uint64_t highest = storeGen;
  std::string bestPath;
  prefs_codec::Decoded best;
  std::vector<std::string> stale;
  for (const auto& entry : fs::directory_iterator(dir_, ec)) {
    std::string name = entry.path().filename().string();
    uint64_t nameGen = TempGeneration(name, storeName);
    if (nameGen == 0) continue;
    highest = std::max(highest, nameGen);
    std::string full = entry.path().string();
    prefs_codec::Decoded d;
    std::string why;
    auto temp = ReadWholeFile(full, kMaxStoreBytes);
    if (!temp || !prefs_codec::Decode(*temp, &d, &why)) {
      Log::Warning("prefs: removing incomplete temporary file " + full + (why.empty() ? "" : " (" + why + ")"));
      stale.push_back(full);
      continue;
    }
    highest = std::max(highest, d.generation);
    if ((haveStore && d.generation <= storeGen) || (!bestPath.empty() && d.generation <= best.generation)) {
      stale.push_back(full);
      continue;
    }
    if (!bestPath.empty()) stale.push_back(bestPath);
    bestPath = full;
    best = std::move(d);
  }
  for (const auto& p : stale) fsops::RemoveQuietly(p);

  if (!bestPath.empty()) {
    values_ = std::move(best.values);
    int fd = ::open(bestPath.c_str(), O_RDONLY | O_CLOEXEC);
    bool ok = fd >= 0;
    const char* step = "opening";
    if (ok && !(ok = fsops::Fsync(fd, bestPath))) step = "fsync of";
    if (fd >= 0) ::close(fd);
    if (ok && !(ok = fsops::Rename(bestPath, path_))) step = "renaming";
    if (ok && !(ok = fsops::FsyncDir(dir_))) step = "fsync of the folder for";
    if (ok) {
      Log::Info("prefs: recovered " + bestPath + ", written before the last run stopped");
    } else {
      Log::Error("prefs: recovering " + bestPath + ": " + step + " failed: " + ErrText() + "; " + path_ +
                 " left as it was");
      fsops::RemoveQuietly(bestPath);
      dirty_ = true;  // the values are kept in memory and written again
    }
  }
  writer_->generation = highest;
}

}  // namespace engine
