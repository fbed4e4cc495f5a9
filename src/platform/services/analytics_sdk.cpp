/*
 * Turns event names into timestamped lines held in memory, and writes them to an append-only log
 * when Flush runs. LogEvent fills the buffer, Flush empties it, and both do nothing with the file
 * until Open has succeeded. A failed open or write clears usable_, which BeginFrame reads when it
 * answers a waiting dependency check.
 */
#include "platform/services/analytics_sdk.h"

#include <cerrno>
#include <cstring>
#include <ctime>

#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace engine {

AnalyticsSdk::~AnalyticsSdk() {
  // Must come before the close, because Flush needs file_ to write the lines still buffered.
  Flush();
  if (file_) std::fclose(file_);
}

void AnalyticsSdk::Open(const std::string& dataDir) {
  // Without a folder there is no file, yet usable_ stays true, so the check still reports
  // Available.
  if (dataDir.empty()) return;
  path_ = dataDir + "/analytics_events.log";
  file_ = std::fopen(path_.c_str(), "a");
  if (!file_) {
    usable_ = false;
    Log::Warning("analytics: cannot open " + path_ + ": " + std::strerror(errno));
  }
}

void AnalyticsSdk::CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> then) {
  pendingCheck_ = std::move(then);
}

void AnalyticsSdk::BeginFrame() {
  if (!pendingCheck_) return;
  // The member is emptied before the call, so a continuation that asks for another check has it
  // kept for the next BeginFrame.
  auto then = std::move(pendingCheck_);
  pendingCheck_ = nullptr;
  DependencyStatus status = usable_ ? DependencyStatus::Available : DependencyStatus::UnavailableOther;
  Engine::Safe([&] { then(status); });
}

void AnalyticsSdk::LogEvent(std::string_view name) {
  ++events_;
  if (!file_) return;
  char stamp[32];
  std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ", &utc);
  buffer_ += stamp;
  buffer_ += '\t';
  // One event per line, whatever the name holds.
  for (char c : name) buffer_ += (c == '\n' || c == '\r') ? ' ' : c;
  buffer_ += '\n';
}

void AnalyticsSdk::Flush() {
  if (buffer_.empty() || !file_) return;
  if (std::fwrite(buffer_.data(), 1, buffer_.size(), file_) != buffer_.size() || std::fflush(file_) != 0) {
    Log::Warning("analytics: cannot write " + path_ + ": " + std::strerror(errno));
    // With file_ null, LogEvent only counts and later flushes return early, so the warning is not
    // repeated. The unwritten lines are dropped below.
    std::fclose(file_);
    file_ = nullptr;
    usable_ = false;
  }
  buffer_.clear();
}

const char* AnalyticsSdk::StatusName(DependencyStatus s) {
  switch (s) {
    case DependencyStatus::Available: return "Available";
    case DependencyStatus::UnavailableDisabled: return "UnavailableDisabled";
    case DependencyStatus::UnavailableInvalid: return "UnavailableInvalid";
    case DependencyStatus::UnavilableMissing: return "UnavilableMissing";
    case DependencyStatus::UnavailablePermission: return "UnavailablePermission";
    case DependencyStatus::UnavailableUpdaterequired: return "UnavailableUpdaterequired";
    case DependencyStatus::UnavailableUpdating: return "UnavailableUpdating";
    case DependencyStatus::UnavailableOther: return "UnavailableOther";
  }
  return "UnavailableOther";
}

}  // namespace engine
