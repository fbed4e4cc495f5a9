/*
 * Carries a run's seed, clock, data folder and recorder or replayer from one stage to the next.
 * Begin makes at most one of the two, and later methods act on whichever pointer is set; with
 * neither, End just hands the exit code back. End must come before the Attached guard goes,
 * because detaching destroys the replayer and its verdict with it.
 */
#include "run_recording.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "platform/core/engine.h"
#include "platform/core/random.h"
#include "platform/replay/recorder.h"
#include "platform/replay/replayer.h"

namespace fs = std::filesystem;

namespace {

int64_t WallClock() {
  using namespace std::chrono;
  return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

// A fresh folder under the system's temporary one; empty when none can be made.
std::string MakeOwnFolder(const char* what) {
  std::error_code ec;
  // mkdtemp overwrites the six X's in place, hence the writable string. `ec` is tested first, so
  // no folder is made from a failed lookup.
  std::string pattern = (fs::temp_directory_path(ec) / (std::string("rickshaw-") + what + "-XXXXXX")).string();
  if (ec || !mkdtemp(pattern.data())) return "";
  return pattern;
}

}  // namespace

// Defined here, where Recorder and Replayer are complete types, as their unique_ptr members need.
RunRecording::RunRecording() = default;

RunRecording::~RunRecording() {
  Detach();
  if (!ownFolder_.empty()) {
    std::error_code ec;
    fs::remove_all(ownFolder_, ec);
  }
}

bool RunRecording::Begin(Options& o, const char* frontend) {
  version_ = Version();
  seed_ = o.seed;
  if (o.dataDir.empty()) {
    // ownFolder_ is set only on this path, so a folder named by --data-dir is never removed by the
    // destructor.
    ownFolder_ = MakeOwnFolder(o.replay.empty() ? "run" : "replay");
    if (ownFolder_.empty()) {
      std::cerr << "cannot make a temporary data folder\n";
      return false;
    }
    o.dataDir = ownFolder_;
  }

  if (!o.replay.empty()) {
    replayer_ = std::make_unique<engine::Replayer>();
    std::string why;
    if (!replayer_->Load(o.replay, why) || !replayer_->WriteDataDir(o.dataDir, why)) {
      std::cerr << "replay: " << why << "\n";
      return false;
    }
    const engine::ReplayHeader& h = replayer_->data().header;
    if (h.version != version_)
      std::cerr << "replay: recorded with version " << h.version << ", this is " << version_
                << "; it may go another way\n";
    o.scene = h.scene;
    o.offline = h.offline;
    clock_ = h.clock;
    recordClock_ = true;
    return true;
  }

  if (!o.record.empty()) {
    engine::ReplayHeader h;
    h.version = version_;
    // The header gets the number even when no --seed was given, and seed_ takes it below, so
    // Attach seeds with exactly what the recording says.
    h.seed = o.seed.value_or(engine::Random::kDefaultSeed);
    // A scene file is named as the replay will find it from any folder.
    std::error_code ec;
    h.scene = o.scene.size() > 5 && o.scene.ends_with(".json") ? fs::absolute(o.scene, ec).string() : o.scene;
    h.offline = o.offline;
    h.clock = clock_ = WallClock();
    h.frontend = frontend;
    h.autoplay = o.autoplay;
    seed_ = h.seed;
    recordClock_ = true;
    recorder_ = std::make_unique<engine::Recorder>();
    std::string why;
    std::vector<std::string> skipped;
    if (!recorder_->Open(o.record, h, o.dataDir, why, &skipped)) {
      std::cerr << "--record: " << why << "\n";
      return false;
    }
    for (const std::string& s : skipped) std::cerr << "--record: left out of the recording: " << s << "\n";
    recordPath_ = o.record;
  }
  return true;
}

RunRecording::Attached RunRecording::Attach(engine::Engine& e) {
  if (seed_) engine::Random::Seed(*seed_);
  if (recorder_) recorder_->Attach(e);
  if (replayer_) replayer_->Attach(e);
  return Attached(this);
}

RunRecording::Attached::~Attached() {
  // Null in a guard that was moved from, so only the last holder detaches.
  if (r_) r_->Detach();
}

// Runs from both the guard and the destructor, so it must bear repeating. The recorder is kept, as
// End may still ask it about failure.
void RunRecording::Detach() {
  if (recorder_) recorder_->Finish();
  replayer_.reset();
}

std::function<int64_t()> RunRecording::Clock(engine::Engine& e) const {
  if (!recordClock_) return {};
  int64_t start = clock_;
  // Holds the engine by reference and must not outlive it. Fractions are dropped: start 1000 at
  // 2.9 seconds reads 1002.
  return [start, &e] { return start + static_cast<int64_t>(e.unscaledTime()); };
}

int RunRecording::End(int rc) {
  if (recorder_) {
    recorder_->Finish();
    if (recorder_->failed())
      std::cerr << "--record: writing " << recordPath_ << " failed after frame " << recorder_->frames()
                << "; the recording stops there\n";
    return rc;
  }
  if (engine::Replayer* r = replayer_.get()) {
    int64_t total = static_cast<int64_t>(r->data().frames.size());
    if (!r->failed() && !r->finished()) {
      std::cerr << "replay: stopped after " << r->played() << " of " << total << " frames\n";
      return rc;
    }
    r->Step();  // with no frame left, compares the end state
    // Catches a difference met during the run as well as one found by the Step above; either
    // replaces the run's own exit code.
    if (r->failed()) {
      std::cerr << "replay: " << r->failure() << "\n";
      return 1;
    }
    std::cerr << "replay: " << r->played() << " frames as recorded"
              << (r->data().end ? "" : " (the recorded run did not end cleanly)") << "\n";
  }
  return rc;
}
