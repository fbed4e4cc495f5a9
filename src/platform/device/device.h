#pragma once
// What the game asks of the device: the persistent data folder, the screen
// sleep setting, opening an address in the system's browser or store, the
// app's identity, an install id, the screen size, internet reachability and
// whether another app is installed.
//
// The desktop frontend installs a URL opener (and keeps the screen size to
// the window); headless runs only record and log what would have been
// opened. The services layer sets reachability and the installed apps from
// services.json.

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

  // Logs "Open URL: URL", then hands it to the opener (never to a shell).
  void OpenURL(const std::string& url);
  const std::vector<std::string>& openedUrls() const { return openedUrls_; }
  // Installed by the frontend; returns false when the address could not be opened.
  std::function<bool(const std::string&)> urlOpener;

  // A random id made on the first run and kept in the data folder
  // ("install_id"), so analytics can tell installs apart without any
  // hardware id. Without a data folder it lasts for the run.
  const std::string& installId();

  // Whether another app (by package id) is installed: what a launch-intent
  // query would find.
  bool IsAppInstalled(const std::string& packageId) const;
  std::vector<std::string> installedApps;

#ifdef RICKSHAW_DEBUG_BUILD
  bool isDebugBuild = true;  // development tools are reachable
#else
  bool isDebugBuild = false;
#endif

  std::string packageName = "com.kestavel.rickshaw";
  std::string productName = "Rickshaw Driver";
  int screenWidth = 1280;
  int screenHeight = 720;
  bool internetReachable = false;

 private:
  std::string persistentDataPath_;
  std::string installId_;
  int sleepTimeout_ = kSystemSetting;
  std::vector<std::string> openedUrls_;
};

}  // namespace engine
