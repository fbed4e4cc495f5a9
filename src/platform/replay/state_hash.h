#pragma once
// What a replay compares with its recording: a digest of the game's state,
// in sections, so that a difference says where it lies.
//
// It covers what the game's code and the engine's modules decide, and
// nothing a frontend owns (the window, GL, the mixer), so a run recorded in
// the window replays headless: the clocks and the frame count, the loaded
// scenes, every object (name, tag, layer, own active flag, local placement)
// with every registered field of each of its components (references by the
// name of what they name, assets by path), the preferences, the virtual
// input, the screen size and the generator's seed and draws. What the game
// logged is a section the recorder adds (StateDigest::log).

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

class Engine;

// 64-bit FNV-1a, fed piece by piece.
class Fnv {
 public:
  void Bytes(const void* data, size_t n);
  void Str(std::string_view s);
  template <class T>
  void Pod(const T& v) {
    Bytes(&v, sizeof v);
  }
  uint64_t value() const { return h_; }

 private:
  uint64_t h_ = 14695981039346656037ull;
};

struct StateDigest {
  // Section name and value, in a fixed order.
  std::vector<std::pair<std::string, uint64_t>> sections;

  // The names of the sections whose values differ (or that only one has),
  // whatever order each lists them in.
  std::vector<std::string> Differences(const StateDigest& other) const;
  bool operator==(const StateDigest& other) const { return Differences(other).empty(); }
};

StateDigest DigestState(Engine& e, uint64_t logHash);

std::string HexHash(uint64_t v);
// False for text that HexHash did not write.
bool ParseHexHash(std::string_view s, uint64_t& out);

}  // namespace engine
