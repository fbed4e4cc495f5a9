#pragma once
// The preferences file format: JSON a person can read, carrying a generation
// number (which of two copies is newer) and ending in a CRC-32 of everything
// before it, so a truncated or damaged file is recognised as such.
//
//   {
//     "format": "rickshaw-prefs",
//     "version": 1,
//     "generation": 12,
//     "entries": [
//       {"key": "volume", "float": 0.75},
//       {"key": "\u0001odd", "int": 3},
//       {"key_hex": "ff00", "string": "bytes that are not UTF-8 use _hex"},
//       {"key": "nan", "float_bits": "7fc00001"}
//     ],
//     "crc32": "89abcdef"
//   }
//
// Finite floats are written in their shortest exact decimal form; the others
// as their bit pattern.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <variant>

namespace engine::prefs_codec {

using Entry = std::variant<int32_t, float, std::string>;
using Values = std::map<std::string, Entry, std::less<>>;

// Replaces the contents of `out` (its capacity is reused).
void Encode(const Values& values, uint64_t generation, std::string* out);

struct Decoded {
  Values values;
  uint64_t generation = 0;
};
bool Decode(std::string_view bytes, Decoded* out, std::string* whyNot);

uint32_t Crc32(std::string_view bytes);

}  // namespace engine::prefs_codec
