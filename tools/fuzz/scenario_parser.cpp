// The scenario parser: any file parses or is refused with a message.

#include <sstream>

#include "fuzz_support.h"
#include "headless/scenario.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static fuzz::Scratch scratch;
  std::string file = scratch.Write("fuzz.scn", fuzz::Bytes(data, size));
  std::ostringstream err;
  auto scenario = headless::Scenario::Parse(file, err);
  if (!scenario && err.str().empty()) fuzz::Finding("refused without a message");
  return 0;
}
