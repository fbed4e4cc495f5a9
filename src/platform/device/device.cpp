/*
 * Keeps the install id, records opened addresses and answers queries about installed apps. The id
 * is taken from memory first, then from the install_id file, and otherwise made anew and written
 * back if there is a data folder. Later calls return the cached string.
 */
#include "platform/device/device.h"

#include <algorithm>
#include <cctype>
#include <random>

#include "platform/core/log.h"
#include "platform/persist/atomic_file.h"

namespace engine {

namespace {

// A version-4 UUID from the system's random source.
std::string NewInstallId() {
  std::random_device rd;
  std::uniform_int_distribution<int> nibble(0, 15);
  static const char* hex = "0123456789abcdef";
  std::string id;
  for (int i = 0; i < 32; ++i) {
    // Dashes before digits 8, 12, 16 and 20 land at positions 8, 13, 18 and 23, where IsInstallId
    // expects them.
    if (i == 8 || i == 12 || i == 16 || i == 20) id += '-';
    int v = nibble(rd);
    if (i == 12) v = 4;
    // Keeps the low two bits and sets the top one: 13 becomes 8 | 1 = 9, so this digit is 8, 9, a
    // or b.
    if (i == 16) v = 8 | (v & 3);
    id += hex[v];
  }
  return id;
}

bool IsInstallId(const std::string& s) {
  if (s.size() != 36) return false;
  for (size_t i = 0; i < s.size(); ++i) {
    bool dash = i == 8 || i == 13 || i == 18 || i == 23;
    if (dash != (s[i] == '-')) return false;
    if (!dash && !std::isxdigit(static_cast<unsigned char>(s[i]))) return false;
  }
  return true;
}

}  // namespace

void Device::OpenURL(const std::string& url) {
  openedUrls_.push_back(url);
  Log::Info("Open URL: " + url);
  if (urlOpener && !urlOpener(url)) Log::Warning("Could not open " + url);
}

const std::string& Device::installId() {
  if (!installId_.empty()) return installId_;
  if (persistentDataPath_.empty()) return installId_ = NewInstallId();
  std::string path = persistentDataPath_ + "/install_id";
  if (auto text = ReadWholeFile(path)) {
    // Drops the line break written after the id; without one the whole text is kept.
    std::string id = text->substr(0, text->find_first_of("\r\n"));
    if (IsInstallId(id)) return installId_ = id;
    Log::Warning("install_id in " + persistentDataPath_ + " is damaged; a new install id is made");
  }
  installId_ = NewInstallId();
  WriteFileAtomic(path, installId_ + "\n");
  return installId_;
}

bool Device::IsAppInstalled(const std::string& packageId) const {
  return !packageId.empty() && std::find(installedApps.begin(), installedApps.end(), packageId) != installedApps.end();
}

}  // namespace engine
