#pragma once
// What --record, --replay and --seed do to a run, the same for both
// frontends:
//   Begin    before the engine exists: opens the recording and takes the
//            data folder as it is, or reads the replay, fills a fresh data
//            folder from it and takes its first scene and offline flag;
//   Attach   with the engine made, before the services start: the seed,
//            the recorder's or replayer's hooks;
//   End      when the run is over: the recording's end line, or the
//            replay's verdict on standard error.
// It removes the folder a replay (or a benchmark) made for itself.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "options.h"

namespace engine {
class Engine;
class Recorder;
class Replayer;
}  // namespace engine

class RunRecording {
 public:
  RunRecording();
  ~RunRecording();
  RunRecording(const RunRecording&) = delete;
  RunRecording& operator=(const RunRecording&) = delete;

  // May change `o` (a replay's data folder, scene and offline flag). False
  // after saying why on standard error.
  bool Begin(Options& o, const char* frontend);

  // Detaches again when it goes, which must be before the engine does.
  class Attached {
   public:
    explicit Attached(RunRecording* r) : r_(r) {}
    ~Attached();
    Attached(Attached&& other) noexcept : r_(other.r_) { other.r_ = nullptr; }
    Attached(const Attached&) = delete;
    Attached& operator=(const Attached&) = delete;

   private:
    RunRecording* r_;
  };
  [[nodiscard]] Attached Attach(engine::Engine& e);

  // The wall clock the notifications read: a recorded or replayed run's
  // starts where the recording did and moves with the game's real time.
  std::function<int64_t()> Clock(engine::Engine& e) const;

  engine::Replayer* replayer() { return replayer_.get(); }
  // Ends the run: returns the exit code (a replay that went another way is 1).
  int End(int rc);

 private:
  void Detach();

  std::string version_;
  std::unique_ptr<engine::Recorder> recorder_;
  std::unique_ptr<engine::Replayer> replayer_;
  std::string recordPath_;
  std::string ownFolder_;  // made for this run, removed at the end
  std::optional<uint32_t> seed_;
  bool recordClock_ = false;
  int64_t clock_ = 0;
};
