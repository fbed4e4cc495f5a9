/*
 * Sends each message to the registered sinks, which sit in one process-wide list behind a mutex.
 * LogCapture is such a sink: it registers itself when constructed, stores entries under a mutex of
 * its own and unregisters when destroyed.
 */
#include "platform/core/log.h"

#include <algorithm>

#include "platform/core/exceptions.h"

namespace engine {

namespace {
struct Sinks {
  std::mutex mu;
  int nextId = 1;
  std::vector<std::pair<int, Log::Sink>> list;
};
Sinks& sinks() {
  // Built on first use, so a message logged while other static objects are being set up finds a
  // ready list.
  static Sinks s;
  return s;
}
}  // namespace

void Log::Write(LogLevel level, std::string_view text) {
  LogEntry e{level, std::string(text)};
  // The analytics dependency check may log from its own thread.
  std::vector<Sink> copy;
  {
    std::lock_guard lock(sinks().mu);
    for (auto& [id, s] : sinks().list) copy.push_back(s);
  }
  // The lock is released by now. The mutex is not recursive, so a sink that logs or adds a sink
  // would otherwise block on itself.
  for (auto& s : copy) s(e);
}

void Log::Exception(const std::exception& e) { Write(LogLevel::Error, DescribeException(e)); }

int Log::AddSink(Sink sink) {
  std::lock_guard lock(sinks().mu);
  int id = sinks().nextId++;
  sinks().list.emplace_back(id, std::move(sink));
  return id;
}

void Log::RemoveSink(int id) {
  std::lock_guard lock(sinks().mu);
  auto& l = sinks().list;
  l.erase(std::remove_if(l.begin(), l.end(), [&](auto& p) { return p.first == id; }), l.end());
}

LogCapture::LogCapture() {
  sink_ = Log::AddSink([this](const LogEntry& e) {
    std::lock_guard lock(mu_);
    entries_.push_back(e);
  });
}

LogCapture::~LogCapture() { Log::RemoveSink(sink_); }

std::vector<LogEntry> LogCapture::entries() const {
  std::lock_guard lock(mu_);
  return entries_;
}

std::vector<std::string> LogCapture::texts() const {
  std::lock_guard lock(mu_);
  std::vector<std::string> out;
  for (auto& e : entries_) out.push_back(e.text);
  return out;
}

// Takes no lock because Count does. The whole text must match: "load" does not find "load failed".
bool LogCapture::Contains(std::string_view text) const { return Count(text) > 0; }

int LogCapture::Count(std::string_view text) const {
  std::lock_guard lock(mu_);
  return static_cast<int>(std::count_if(entries_.begin(), entries_.end(), [&](auto& e) { return e.text == text; }));
}

void LogCapture::Clear() {
  std::lock_guard lock(mu_);
  entries_.clear();
}

}  // namespace engine
