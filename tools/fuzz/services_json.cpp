// services.json: any file gives settings within their ranges or a reason,
// never a crash.

#include "fuzz_support.h"
#include "platform/services/services_config.h"

// Parses the input against a default-constructed config, then checks that a refusal carries a
// reason or that an accepted result keeps its timeout and ad times in range.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string why;
  engine::ServicesConfig base;
  auto c = engine::ServicesConfig::Parse(std::string(fuzz::Bytes(data, size)), base, &why);
  if (!c) {
    if (why.empty()) fuzz::Finding("refused without a reason");
    return 0;
  }
  // Negating the in-range test also catches NaN, which fails both comparisons; testing for below
  // 0.1 or above 600 would let it through.
  if (!(c->httpTimeoutSeconds >= 0.1 && c->httpTimeoutSeconds <= 600)) fuzz::Finding("timeout out of range");
  for (const engine::AdFormatConfig* f : {&c->interstitial, &c->rewarded, &c->banner, &c->mrec})
    if (!(f->loadSeconds >= 0 && f->loadSeconds <= 3600)) fuzz::Finding("load time out of range");
  // Zero passes here, unlike the timeout, whose floor is 0.1.
  if (!(c->adSeconds >= 0 && c->adSeconds <= 3600)) fuzz::Finding("ad time out of range");
  return 0;
}
