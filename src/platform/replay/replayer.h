#pragma once
// Plays a recording (replay_file.h) back into a fresh engine: the recorded
// data folder, seed and wall clock, then frame by frame the recorded inputs,
// the frame with its recorded delta and network answers (nothing is sent),
// and the state digest compared wherever the recording has one. It stops at
// the first difference.
//
// The runner owns it for the whole run, and makes the engine on the data
// folder WriteDataDir filled, with the header's scene and offline flag.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/replay/replay_file.h"

namespace engine {

class Engine;
class RunLog;

class Replayer {
 public:
  Replayer();
  ~Replayer();

  // Reads the whole recording; false with `why`.
  bool Load(const std::string& path, std::string& why);
  const ReplayData& data() const { return data_; }

  // Writes the recorded data folder into `dir`, which must be absent or
  // empty (a replay never plays over anyone's progress).
  bool WriteDataDir(const std::string& dir, std::string& why) const;

  // With the engine made and before the services start: the recorded seed,
  // and the network answers from the recording instead of the network.
  void Attach(Engine& e);

  // Plays the next frame; false when there was none left (the call that
  // finds so compares the end state) or the run went another way (failure()).
  bool Step();
  bool failed() const { return !failure_.empty(); }
  // What differed and where, for the player.
  const std::string& failure() const { return failure_; }
  int64_t played() const { return next_; }
  bool finished() const { return next_ >= static_cast<int64_t>(data_.frames.size()); }

 private:
  bool Compare(const StateDigest& recorded, const char* when);
  void Detach();

  ReplayData data_;
  Engine* e_ = nullptr;
  std::unique_ptr<RunLog> log_;
  int64_t next_ = 0;  // frames played
  bool endChecked_ = false;
  std::pair<int, int> screen_{0, 0};  // the recorded screen size
  std::string failure_;
};

}  // namespace engine
