#pragma once
// What the game logs during a run, as one running hash: the lines written
// on the main thread inside a frame or while an input is being delivered.
// A frontend's own lines (its GL version, a missing audio device) come
// outside both and stay out, so a run recorded in the window and its replay
// headless hash the same.

#include <cstdint>
#include <thread>

#include "platform/replay/state_hash.h"

namespace engine {

class Engine;

class RunLog {
 public:
  explicit RunLog(Engine& e);
  ~RunLog();
  RunLog(const RunLog&) = delete;
  RunLog& operator=(const RunLog&) = delete;

  uint64_t hash() const { return hash_.value(); }
  uint64_t lines() const { return lines_; }

 private:
  Engine& e_;
  int sink_ = -1;
  std::thread::id main_ = std::this_thread::get_id();
  Fnv hash_;
  uint64_t lines_ = 0;
};

}  // namespace engine
