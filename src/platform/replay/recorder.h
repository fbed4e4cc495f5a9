#pragma once
// Records a run (replay_file.h): the data folder as the run found it, then
// every input from outside the game, every frame's delta and every network
// answer, with a state digest after the first frame, after each frame that
// passes a whole second of real time, and at the end.
//
// The runner owns it for the whole run; it hears the engine from Attach
// until Finish or its destruction, whichever comes first.

#include <cstdint>
#include <fstream>
#include <memory>
#include <string>

#include "platform/input/player_input.h"
#include "platform/replay/replay_file.h"

namespace engine {

class Engine;
class RunLog;

class Recorder final : public InputTap {
 public:
  Recorder();
  ~Recorder() override;

  // Creates `path`, then writes the header and the files of `dataDir` (call
  // it before an engine opens that folder). False, with `why`, when the file
  // cannot be written; `skipped` lists files left out, each with its reason.
  bool Open(const std::string& path, const ReplayHeader& header, const std::string& dataDir, std::string& why,
            std::vector<std::string>* skipped = nullptr);
  // Starts hearing the engine's inputs, network answers and log.
  void Attach(Engine& e);
  // The run is over: the end line, then nothing more.
  void Finish();
  // A write failed (the disk filled up): the recording stops there, the game goes on.
  bool failed() const { return failed_; }
  int64_t frames() const { return frames_; }

  void Input(const InputEvent& ev) override;
  void BeforeFrame(double dt) override;
  void AfterFrame() override;

  // Files larger than this stay out of a recording (a save is a few kB).
  static constexpr uintmax_t kMaxFileBytes = 16u << 20;
  static constexpr uintmax_t kMaxDataBytes = 64u << 20;

 private:
  void Write(const std::string& line);
  void Detach();

  std::ofstream out_;
  Engine* e_ = nullptr;
  std::unique_ptr<RunLog> log_;
  int64_t frames_ = 0;
  double lastDt_ = -1;
  double nextDigestAt_ = 0;  // real seconds
  int screenWidth_ = 0, screenHeight_ = 0;  // as last recorded
  bool failed_ = false;
};

}  // namespace engine
