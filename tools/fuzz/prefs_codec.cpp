// The preferences file format: any bytes decode or give a reason; what
// decodes encodes to a file that decodes to the same values, bit for bit.
// Almost every mutation breaks the checksum, so each input is also tried
// re-signed: its body (without any trailer) with a correct checksum after
// it, which lets the fuzzer reach the JSON reader behind the check.

#include <cstdio>
#include <cstring>

#include "fuzz_support.h"
#include "platform/persist/prefs_codec.h"

namespace {

bool SameBits(const engine::prefs_codec::Entry& a, const engine::prefs_codec::Entry& b) {
  if (a.index() != b.index()) return false;
  if (const float* f = std::get_if<float>(&a)) return std::memcmp(f, &std::get<float>(b), sizeof(float)) == 0;
  return a == b;
}

void Check(std::string_view bytes) {
  using namespace engine::prefs_codec;
  Decoded d;
  std::string why;
  if (!Decode(bytes, &d, &why)) {
    if (why.empty()) fuzz::Finding("refused without a reason");
    return;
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
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view in = fuzz::Bytes(data, size);
  Check(in);
  constexpr std::string_view kTrailer = "\"crc32\": \"";
  size_t cut = in.rfind(kTrailer);
  std::string body(cut == std::string_view::npos ? in : in.substr(0, cut));
  char hex[9];
  std::snprintf(hex, sizeof hex, "%08x", engine::prefs_codec::Crc32(body));
  Check(body + std::string(kTrailer) + hex + "\"\n}\n");
  return 0;
}
