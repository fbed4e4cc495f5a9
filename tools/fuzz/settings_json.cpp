// settings.json: any file gives settings or a reason, and settings written
// out read back as the same settings, with no warning, to the same bytes.

#include "fuzz_support.h"
#include "platform/settings/settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string why;
  std::vector<std::string> warnings;
  auto s = engine::ParseSettings(fuzz::Bytes(data, size), &why, &warnings);
  if (!s) {
    if (why.empty()) fuzz::Finding("refused without a reason");
    return 0;
  }
  for (const std::string& w : warnings)
    if (w.empty()) fuzz::Finding("an empty warning");
  std::string text = engine::EncodeSettings(*s);
  std::vector<std::string> again;
  auto back = engine::ParseSettings(text, &why, &again);
  if (!back) fuzz::Finding("what was written does not read back");
  if (!again.empty()) fuzz::Finding("what was written reads back with a warning");
  if (!(*back == *s)) fuzz::Finding("what was written reads back different");
  if (engine::EncodeSettings(*back) != text) fuzz::Finding("writing twice gives different bytes");
  return 0;
}
