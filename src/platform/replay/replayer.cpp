/*
 * Drives an engine from a loaded recording and stops at the first mismatch. Load fills data_,
 * WriteDataDir lays out the recorded files, Attach ties the replay to an engine, and repeated Step
 * calls then play the frames. next_ is the shared position: Step advances it just before running a
 * frame, and the network feed uses it to pick that frame's answers. Once failure_ is set, Step
 * does nothing more.
 */
#include "platform/replay/replayer.h"

#include <filesystem>
#include <fstream>

#include "platform/core/engine.h"
#include "platform/core/random.h"
#include "platform/device/device.h"
#include "platform/input/player_input.h"
#include "platform/net/http_client.h"
#include "platform/persist/atomic_file.h"
#include "platform/replay/run_log.h"
#include "platform/text/format.h"

namespace engine {

namespace fs = std::filesystem;

Replayer::Replayer() = default;

// The feed installed by Attach captures this object, so it has to be cleared before the object
// goes away.
Replayer::~Replayer() { Detach(); }

bool Replayer::Load(const std::string& path, std::string& why) {
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) {
    why = path + " is not a recording (no such file)";
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    why = "cannot read " + path;
    return false;
  }
  if (!ReadReplay(in, data_, why)) {
    why = path + ", " + why;
    return false;
  }
  return true;
}

bool Replayer::WriteDataDir(const std::string& dir, std::string& why) const {
  std::error_code ec;
  // A folder that is missing or empty passes; anything already in it stops the replay before a
  // file is written.
  if (fs::exists(dir, ec) && !fs::is_empty(dir, ec)) {
    why = dir + " is not empty: a replay plays on a fresh copy of the recorded data folder";
    return false;
  }
  fs::create_directories(dir, ec);
  if (ec) {
    why = "cannot make " + dir + ": " + ec.message();
    return false;
  }
  // Works on a copy, since the install id is added as one more file and data_ must stay as it was
  // read.
  std::vector<std::pair<std::string, std::string>> files = data_.files;
  if (!data_.installId.empty()) files.emplace_back("install_id", data_.installId + "\n");
  for (const auto& [name, bytes] : files) {
    // ReadReplay let only plain relative names through; they stay inside `dir`.
    fs::path target = fs::path(dir) / name;
    // Recorded names may contain '/', so the folders above each file are made first.
    fs::create_directories(target.parent_path(), ec);
    if (ec || !WriteFileAtomic(target.string(), bytes)) {
      why = "cannot write " + target.string();
      return false;
    }
  }
  return true;
}

void Replayer::Attach(Engine& e) {
  // Lets go of an earlier engine first, so its client does not keep a feed that points here.
  Detach();
  e_ = &e;
  Random::Seed(data_.header.seed);
  log_ = std::make_unique<RunLog>(e);
  e.Module<HttpClient>().feed = [this]() {
    std::vector<std::pair<uint64_t, HttpResponse>> out;
    // The answers of the frame being played; between frames, none.
    if (e_ && e_->inFrame() && next_ > 0 && next_ <= static_cast<int64_t>(data_.frames.size()))
      out.swap(data_.frames[static_cast<size_t>(next_ - 1)].answers);
    return out;
  };
}

void Replayer::Detach() {
  if (!e_) return;
  if (HttpClient* http = e_->FindModule<HttpClient>()) http->feed = nullptr;
  log_.reset();
  e_ = nullptr;
}

// Digests the live engine along with the log hash gathered since Attach. A mismatch fills
// failure_, which makes the following Step calls return false.
bool Replayer::Compare(const StateDigest& recorded, const char* when) {
  StateDigest now = DigestState(*e_, log_->hash());
  std::vector<std::string> diff = recorded.Differences(now);
  if (diff.empty()) return true;
  std::string parts;
  for (const std::string& d : diff) parts += (parts.empty() ? "" : ", ") + d;
  failure_ = std::string("the state differs from the recording ") + when + " frame " + std::to_string(next_) + " (" +
             text::Fixed(static_cast<float>(e_->unscaledTime()), 2) + " s): " + parts;
  return false;
}

bool Replayer::Step() {
  if (!e_ || failed()) return false;
  if (finished()) {
    // The end state is compared once, on the first call after the last frame, and only if the
    // recording has one. Step returns false either way; failed() tells the two outcomes apart.
    if (!endChecked_ && data_.end) {
      endChecked_ = true;
      Compare(*data_.end, "at the end, after");
    }
    return false;
  }
  ReplayFrame& f = data_.frames[static_cast<size_t>(next_)];
  PlayerInput in(*e_);
  for (const InputEvent& ev : f.inputs) {
    std::string why;
    if (!in.Apply(ev, why)) {
      // next_ has not moved yet, so + 1 gives the frame's number counted from 1, as in Compare's
      // message.
      failure_ = "frame " + std::to_string(next_ + 1) + ": " + why + " (the run has gone another way)";
      return false;
    }
  }
  // The size the recording had, whatever this window is doing.
  for (const InputEvent& ev : f.inputs)
    if (ev.kind == InputEvent::Kind::Screen) screen_ = {ev.width, ev.height};
  // screen_ keeps the last recorded size across frames, so it is set again before each frame, even
  // one without a screen input. Until a size is recorded, the device's own stays.
  if (screen_.first > 0) {
    e_->device().screenWidth = screen_.first;
    e_->device().screenHeight = screen_.second;
  }
  // Must come before Frame: the feed looks at next_ - 1 while the frame runs.
  ++next_;
  in.Frame(f.dt);
  if (f.digest && !Compare(*f.digest, "after")) return false;
  return true;
}

}  // namespace engine
