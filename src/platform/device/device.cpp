#include "platform/device/device.h"

#include "platform/core/log.h"

namespace engine {

void Device::OpenURL(const std::string& url) {
  openedUrls_.push_back(url);
  if (urlOpener) {
    if (!urlOpener(url)) Log::Warning("Could not open " + url);
  } else {
    Log::Info("Open URL: " + url);
  }
}

}  // namespace engine
