#pragma once
// Makes chosen file-system steps of the persistence code fail with a chosen
// errno, through fsops' test hook. One plan at a time; the destructor
// removes it. The hook runs on the preferences writer thread too.

#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <string>

#include "platform/persist/fs_ops.h"

namespace testing_support {

struct FaultPlan {
  engine::fsops::Step step = engine::fsops::Step::Write;
  int err = EIO;
  std::string pattern;  // a path containing this fails (with `exact`, ending in it)
  bool exact = false;
  int times = -1;  // -1: every time
};

class Faults {
 public:
  explicit Faults(FaultPlan plan) {
    std::lock_guard lock(Mu());
    Plan() = std::move(plan);
    Hits() = 0;
    engine::fsops::SetFaultHook(&Hook);
  }
  ~Faults() { engine::fsops::SetFaultHook(nullptr); }
  Faults(const Faults&) = delete;
  Faults& operator=(const Faults&) = delete;

  int hits() const {
    std::lock_guard lock(Mu());
    return Hits();
  }

 private:
  static std::mutex& Mu() {
    static std::mutex m;
    return m;
  }
  static FaultPlan& Plan() {
    static FaultPlan p;
    return p;
  }
  static int& Hits() {
    static int n = 0;
    return n;
  }
  static int Hook(engine::fsops::Step step, const char* path) {
    std::lock_guard lock(Mu());
    FaultPlan& p = Plan();
    if (step != p.step || p.times == 0) return 0;
    std::string_view s(path);
    bool match = p.exact ? s.size() >= p.pattern.size() && s.substr(s.size() - p.pattern.size()) == p.pattern
                         : s.find(p.pattern) != std::string_view::npos;
    if (!match) return 0;
    if (p.times > 0) --p.times;
    ++Hits();
    return p.err;
  }
};

}  // namespace testing_support
