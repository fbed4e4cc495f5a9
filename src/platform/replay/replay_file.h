#pragma once
// A recorded run: JSON Lines, written as the run goes, so that a run which
// crashes still leaves everything that led up to it.
//
//   {"rickshaw-replay": 1, "version": "0.1.0", "seed": 1987, "scene": "", "offline": false, "clock": 1718000000,
//    "frontend": "desktop", "autoplay": false}
//   ["file", "prefs.json", BASE64]         the data folder as the run found it
//   ["install", "7c9e...-..."]             the install id the run had (made by it on a first run)
//   ["axis", "Vertical", 0.8]              the inputs before a frame, in order (InputEvent):
//   ["button", "Horn", true]  ["press", "Jump"]  ["click", PATH]  ["touch", PATH, true]
//   ["slide", PATH, 0.5]  ["call", PATH, "AdNetworkSdk.CloseAd"]  ["focus", false]  ["screen", 1920, 1080]
//   ["frame", 0.016666666666666666]        a frame of that many real seconds; ["frame"]: as the last one
//   ["http", 3, true, 200, "", BASE64]     a network answer handed over in that frame (id, ok, status, error, body)
//   ["hash", 60, {"time": HEX, ...}]       the state (StateDigest) after that frame
//   ["end", 8312, {...}]                   the run ended after that frame, in this state
//
// PATH is an ObjectPath. File names are relative, '/'-separated, with no
// "." or ".." part: a recording comes from someone else's machine.

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "platform/input/player_input.h"
#include "platform/net/http_client.h"
#include "platform/replay/state_hash.h"

namespace engine {

struct ReplayHeader {
  static constexpr int kFormat = 1;
  std::string version;   // the game's
  uint32_t seed = 0;
  std::string scene;     // the first scene; empty: the build's first
  bool offline = false;
  int64_t clock = 0;     // wall-clock seconds when the run began
  std::string frontend;  // "desktop" or "headless", for the reader
  bool autoplay = false;
};

struct ReplayFrame {
  std::vector<InputEvent> inputs;  // before the frame
  double dt = 0;
  std::vector<std::pair<uint64_t, HttpResponse>> answers;  // during the frame
  std::optional<StateDigest> digest;                       // after it
};

struct ReplayData {
  ReplayHeader header;
  std::vector<std::pair<std::string, std::string>> files;  // name, bytes
  std::string installId;
  std::vector<ReplayFrame> frames;
  std::optional<StateDigest> end;  // absent when the recorded run did not end cleanly
};

// Reads a whole recording; false with `why` (naming the line) for anything
// this format does not allow.
bool ReadReplay(std::istream& in, ReplayData& out, std::string& why);

// One line of each kind, as ReadReplay reads them (each ends with '\n').
std::string HeaderLine(const ReplayHeader& h);
std::string FileLine(const std::string& name, const std::string& bytes);
std::string InstallLine(const std::string& id);
std::string InputLine(const InputEvent& ev);
// `same` writes the short form for a delta equal to the last frame's.
std::string FrameLine(double dt, bool same);
std::string AnswerLine(uint64_t id, const HttpResponse& r);
std::string DigestLine(const char* kind, int64_t frame, const StateDigest& d);

// A file name a recording may carry (see above).
bool SafeRelativeName(const std::string& name);

std::string Base64(const std::string& bytes);
bool FromBase64(const std::string& text, std::string& out);

}  // namespace engine
