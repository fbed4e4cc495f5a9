#include "desktop/url_opener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cctype>
#include <cstring>
#include <thread>

#include "platform/core/log.h"

extern char** environ;

namespace desktop {

bool IsWebAddress(const std::string& url) {
  auto starts = [&](const char* scheme) {
    size_t n = std::strlen(scheme);
    if (url.size() <= n) return false;
    for (size_t i = 0; i < n; ++i)
      if (std::tolower(static_cast<unsigned char>(url[i])) != scheme[i]) return false;
    return true;
  };
  if (!starts("http://") && !starts("https://")) return false;
  // Control characters have no place in an address and could confuse the opener.
  for (char c : url)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return false;
  return true;
}

bool OpenInBrowser(const std::string& url) {
  if (!IsWebAddress(url)) {
    engine::Log::Warning("Not opening " + url + ": only http and https addresses are opened");
    return false;
  }
  std::string arg = url;
  char prog[] = "xdg-open";
  char* argv[] = {prog, arg.data(), nullptr};
  pid_t pid = 0;
  int rc = posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ);
  if (rc != 0) {
    engine::Log::Warning("Cannot open " + url + ": xdg-open could not be started (" + std::strerror(rc) + ")");
    return false;
  }
  // Reaped off the main thread: xdg-open may wait for the browser, and a frame must not.
  std::thread([pid] {
    int status = 0;
    waitpid(pid, &status, 0);
  }).detach();
  return true;
}

}  // namespace desktop
