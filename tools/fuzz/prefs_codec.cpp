// The preferences file format: any bytes decode or give a reason; what
// decodes encodes to a file that decodes to the same values, bit for bit.

#include <cstring>

#include "fuzz_support.h"
#include "platform/persist/prefs_codec.h"

namespace {

bool SameBits(const engine::prefs_codec::Entry& a, const engine::prefs_codec::Entry& b) {
  if (a.index() != b.index()) return false;
  if (const float* f = std::get_if<float>(&a)) return std::memcmp(f, &std::get<float>(b), sizeof(float)) == 0;
  return a == b;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace engine::prefs_codec;
  Decoded d;
  std::string why;
  if (!Decode(fuzz::Bytes(data, size), &d, &why)) {
    if (why.empty()) fuzz::Finding("refused without a reason");
    return 0;
  }
  std::string file;
  Encode(d.values, d.generation, &file);
  Decoded back;
  if (!Decode(file, &back, &why)) fuzz::Finding("an encoded store does not decode");
  if (back.generation != d.generation || back.values.size() != d.values.size())
    fuzz::Finding("the generation or the key count changed");
  for (auto a = d.values.begin(), b = back.values.begin(); a != d.values.end(); ++a, ++b)
    if (a->first != b->first || !SameBits(a->second, b->second)) fuzz::Finding("a value changed");
  std::string twice;
  Encode(back.values, back.generation, &twice);
  if (twice != file) fuzz::Finding("encoding is not stable");
  return 0;
}
