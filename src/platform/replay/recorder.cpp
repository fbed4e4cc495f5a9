/*
 * Writes a run to a file as a series of lines. Open puts down the header and the data folder's
 * files, Attach hooks the recorder into the engine's input and HTTP client, and from then on each
 * event, frame and answer is appended as it happens. The frame callbacks add timing and state
 * digests, and Finish writes the last digest before unhooking.
 */
#include "platform/replay/recorder.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "platform/core/engine.h"
#include "platform/device/device.h"
#include "platform/input/virtual_input.h"
#include "platform/net/http_client.h"
#include "platform/persist/atomic_file.h"
#include "platform/replay/run_log.h"

namespace engine {

namespace fs = std::filesystem;

// Defined here because the header only forward-declares RunLog, which unique_ptr needs complete.
Recorder::Recorder() = default;

Recorder::~Recorder() { Detach(); }

bool Recorder::Open(const std::string& path, const ReplayHeader& header, const std::string& dataDir,
                    std::string& why, std::vector<std::string>* skipped) {
  out_.open(path, std::ios::binary | std::ios::trunc);
  if (!out_) {
    why = "cannot write " + path;
    return false;
  }
  Write(HeaderLine(header));

  std::error_code ec;
  if (!dataDir.empty() && fs::is_directory(dataDir, ec)) {
    std::vector<std::string> names;
    for (auto it = fs::recursive_directory_iterator(dataDir, fs::directory_options::skip_permission_denied, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
      std::error_code fileEc;
      // Symbolic links are neither recorded nor followed.
      if (it->is_symlink(fileEc) || !it->is_regular_file(fileEc)) continue;
      if (fs::equivalent(it->path(), path, fileEc)) continue;  // the recording itself, kept in the data folder
      names.push_back(fs::relative(it->path(), dataDir, fileEc).generic_string());
    }
    std::sort(names.begin(), names.end());  // the folder's own order differs between machines
    uintmax_t total = 0;
    for (const std::string& name : names) {
      auto leaveOut = [&](const std::string& reason) {
        if (skipped) skipped->push_back(name + ": " + reason);
      };
      if (!SafeRelativeName(name)) {
        leaveOut("a name a recording cannot carry");
        continue;
      }
      std::string full = dataDir + "/" + name;
      std::error_code sizeEc;
      uintmax_t size = fs::file_size(full, sizeEc);
      // A file over a limit is passed over without ending the loop: with 60 MiB stored, one of 10
      // MiB is left out, yet a following one of 3 MiB still goes in.
      if (sizeEc || size > kMaxFileBytes || total + size > kMaxDataBytes) {
        leaveOut(sizeEc ? sizeEc.message() : "too large");
        continue;
      }
      std::optional<std::string> bytes = ReadWholeFile(full, kMaxFileBytes);
      if (!bytes) {
        leaveOut("cannot be read");
        continue;
      }
      total += bytes->size();
      Write(FileLine(name, *bytes));
    }
  }
  // Flushing brings a full disk to light here rather than during the run.
  out_.flush();
  if (failed_ || !out_) {
    why = "cannot write " + path;
    return false;
  }
  return true;
}

void Recorder::Attach(Engine& e) {
  // Unhooks from any earlier engine, which would otherwise keep calling this recorder.
  Detach();
  e_ = &e;
  // The id a first run makes is random: the replay is given this one.
  Write(InstallLine(e.device().installId()));
  e.input().tap = this;
  log_ = std::make_unique<RunLog>(e);
  e.Module<HttpClient>().tap = [this](uint64_t id, const HttpResponse& r) { Write(AnswerLine(id, r)); };
}

void Recorder::Detach() {
  if (!e_) return;
  // Another tap may have taken the place since, and that one must stay.
  if (e_->input().tap == this) e_->input().tap = nullptr;
  if (HttpClient* http = e_->FindModule<HttpClient>()) http->tap = nullptr;
  log_.reset();
  e_ = nullptr;
}

void Recorder::Finish() {
  if (!e_) return;
  // The digest reads the engine and the log, so it has to come before Detach lets go of both.
  Write(DigestLine("end", frames_, DigestState(*e_, log_->hash())));
  out_.flush();
  Detach();
  out_.close();
}

void Recorder::Write(const std::string& line) {
  if (failed_) return;
  out_ << line;
  if (!out_) failed_ = true;
}

void Recorder::Input(const InputEvent& ev) { Write(InputLine(ev)); }

void Recorder::BeforeFrame(double dt) {
  if (e_) {
    const Device& d = e_->device();
    // The size goes in ahead of the first frame and again when it changes, before the line of the
    // frame that sees it.
    if (frames_ == 0 || d.screenWidth != screenWidth_ || d.screenHeight != screenHeight_) {
      InputEvent ev(InputEvent::Kind::Screen);
      ev.width = screenWidth_ = d.screenWidth;
      ev.height = screenHeight_ = d.screenHeight;
      Write(InputLine(ev));
    }
  }
  // lastDt_ starts at -1, so a first delta of zero or more never counts as a repeat.
  Write(FrameLine(dt, dt == lastDt_));
  lastDt_ = dt;
  ++frames_;
  // On disk before the frame runs: a frame that crashes the game is in the recording.
  out_.flush();
  if (!out_) failed_ = true;
}

void Recorder::AfterFrame() {
  if (!e_) return;
  double now = e_->unscaledTime();
  // BeforeFrame has already counted this frame, so the first one is 1. A digest at 2.7 seconds
  // sets the next for 3; if a slow frame then ends at 5.2, one digest is written and the next is
  // due at 6.
  if (frames_ == 1 || now >= nextDigestAt_) {
    Write(DigestLine("hash", frames_, DigestState(*e_, log_->hash())));
    nextDigestAt_ = std::floor(now) + 1;
  }
}

}  // namespace engine
