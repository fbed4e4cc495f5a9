#pragma once
// services.json: what steers the desktop stand-ins of the mobile services
// (connectivity, endpoints, the ad network's fill and timing) and the
// publisher's account settings (ad unit ids, the ad network's SDK key, the
// analytics property), which are configuration rather than code.
//
// Read from the data folder; the build's copy (assets/config/services.json)
// is copied there on the first run and also supplies every key the data
// folder's file leaves out. A file that cannot be used is named in a warning
// and not used.

#include <optional>
#include <string>
#include <vector>

namespace engine {

struct AdFormatConfig {
  bool fill = true;
  float loadSeconds = 1;
};

struct AccountConfig {
  std::string sdkKey;
  std::string interstitialUnitId;
  std::string rewardedUnitId;
  std::string bannerUnitId;
  std::string mrecUnitId;
  std::string propertyId;
};

struct ServicesConfig {
  bool online = true;
  std::string analyticsUrl = "https://www.google-analytics.com";
  std::string crossPromoUrl;
  std::vector<std::string> installedApps;
  double httpTimeoutSeconds = 10;
  AdFormatConfig interstitial, rewarded, banner, mrec;
  float adSeconds = 3;
  AccountConfig account;

  // The build's file, then the data folder's over it (copied there first
  // when missing). An empty dataDir reads the build's file only.
  static ServicesConfig Load(const std::string& dataDir, const std::string& assetsDir);
  // `text` over `base`; nullopt (with `error` set) when the text is not a
  // usable services file.
  static std::optional<ServicesConfig> Parse(const std::string& text, const ServicesConfig& base, std::string* error);
};

}  // namespace engine
