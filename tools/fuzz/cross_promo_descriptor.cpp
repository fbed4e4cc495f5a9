// The cross-promotion descriptor, as downloaded: any text gives at most 50
// apps or a reason, and an id that passes the file-name check can never
// reach outside the data folder.

#include "ads/cross_promo_descriptor.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string why;
  auto d = CrossPromoDescriptor::Parse(std::string(fuzz::Bytes(data, size)), &why);
  if (!d) {
    if (why.empty()) fuzz::Finding("refused without a reason");
    return 0;
  }
  if (d->AppsCount != static_cast<int>(d->Items.size())) fuzz::Finding("count and list differ");
  if (d->AppsCount > CrossPromoDescriptor::kMaxApps) fuzz::Finding("more apps than the cap");
  for (const AppItem& a : d->Items) {
    if (!IsSafeAppId(a.Id)) continue;
    if (a.Id.find('/') != std::string::npos || a.Id.find('\\') != std::string::npos || a.Id.find("..") != std::string::npos ||
        a.Id[0] == '.' || a.Id.find('\0') != std::string::npos)
      fuzz::Finding("an id that names another folder passed the check");
  }
  return 0;
}
