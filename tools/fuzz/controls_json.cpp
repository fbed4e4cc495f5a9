// controls.json: any file gives a mapping or a reason, never a crash.

#include "desktop/controls.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string error;
  auto controls = desktop::Controls::Parse(std::string(fuzz::Bytes(data, size)), &error);
  if (!controls && error.empty()) fuzz::Finding("refused without a reason");
  return 0;
}
