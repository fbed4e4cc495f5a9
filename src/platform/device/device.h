#pragma once
// What the game asks of the device: the persistent data folder, the screen
// sleep setting, opening an address in the system's browser or store.
// The desktop frontend installs a URL opener; headless runs only record
// and log what would have been opened.

#include <functional>
#include <string>
#include <vector>

namespace engine {

class Device {
 public:
  static constexpr int kNeverSleep = -1;
  static constexpr int kSystemSetting = -2;

  explicit Device(std::string dataDir) : persistentDataPath_(std::move(dataDir)) {}

  const std::string& persistentDataPath() const { return persistentDataPath_; }
  int sleepTimeout() const { return sleepTimeout_; }
  void setSleepTimeout(int t) { sleepTimeout_ = t; }

  void OpenURL(const std::string& url);
  const std::vector<std::string>& openedUrls() const { return openedUrls_; }
  // Installed by the frontend; returns false when the address could not be opened.
  std::function<bool(const std::string&)> urlOpener;

  std::string packageName = "com.kestavel.rickshaw";
  std::string productName = "Rickshaw Driver";
  std::string deviceId = "desktop";
  int screenWidth = 1280;
  int screenHeight = 720;
  bool internetReachable = false;

 private:
  std::string persistentDataPath_;
  int sleepTimeout_ = kSystemSetting;
  std::vector<std::string> openedUrls_;
};

}  // namespace engine
