/*
 * Folds the level and text of accepted log entries into one hash through a log sink, which
 * captures this object and is therefore removed on destruction.
 */
#include "platform/replay/run_log.h"

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/input/virtual_input.h"

namespace engine {

RunLog::RunLog(Engine& e) : e_(e) {
  sink_ = Log::AddSink([this](const LogEntry& entry) {
    // The thread test comes first, so entries from other threads never touch the hash or the
    // counter.
    if (std::this_thread::get_id() != main_) return;
    if (!e_.inFrame() && e_.input().delivering == 0) return;
    hash_.Pod(static_cast<int>(entry.level));
    hash_.Str(entry.text);
    ++lines_;
  });
}

RunLog::~RunLog() { Log::RemoveSink(sink_); }

}  // namespace engine
