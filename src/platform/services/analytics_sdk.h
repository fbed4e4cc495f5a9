#pragma once
// The desktop stand-in of the analytics and crash-reporting SDK: a
// dependency check whose continuation runs on the main thread, a log level,
// the default app instance, and events appended to analytics_events.log in
// the data folder (one line per event: UTC time, tab, name). Lines are
// buffered and written at the end of the frame, so logging an event costs a
// frame almost nothing. The check reports the log file unusable as
// "UnavailableOther"; events are still counted then.

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

namespace engine {

class AnalyticsSdk {
 public:
  enum class DependencyStatus {
    Available,
    UnavailableDisabled,
    UnavailableInvalid,
    UnavilableMissing,  // the SDK's own spelling
    UnavailablePermission,
    UnavailableUpdaterequired,
    UnavailableUpdating,
    UnavailableOther
  };
  enum class LogLevel { Verbose, Debug, Info, Warning, Error, Assert };

  ~AnalyticsSdk();

  void Open(const std::string& dataDir);

  // The continuation runs on the main thread at the start of the next frame.
  void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> then);
  void SetLogLevel(LogLevel level) { level_ = level; }
  LogLevel logLevel() const { return level_; }
  // Creates the default app on first use.
  void DefaultInstance() { appCreated_ = true; }
  bool appCreated() const { return appCreated_; }

  void LogEvent(std::string_view name);
  uint64_t eventsLogged() const { return events_; }
  const std::string& logPath() const { return path_; }

  // Main thread, start of a frame: runs the dependency check's continuation.
  void BeginFrame();
  // End of a frame: appends the buffered lines.
  void Flush();

  static const char* StatusName(DependencyStatus s);

 private:
  std::string path_;
  std::FILE* file_ = nullptr;
  bool usable_ = true;
  std::string buffer_;
  uint64_t events_ = 0;
  LogLevel level_ = LogLevel::Info;
  bool appCreated_ = false;
  std::function<void(DependencyStatus)> pendingCheck_;
};

}  // namespace engine
