#pragma once
// The ad unit ids and the application identity that ads, analytics and
// notifications read. The ids are the publisher's account settings
// (services.json, "account"), never code; they are filled once per run, on
// first use, and never logged. The ads test panel overwrites the four unit
// ids while the game runs.

#include <cstdint>
#include <string>

class AddIds {
 public:
  static inline std::string AppLovinInterstitialId;
  static inline std::string AppLovinRVId;
  static inline std::string AppLovinBannerId;
  static inline std::string AppLovinNativeBannerId;
  static inline std::string propertyID;
  static inline std::string AppName;
  static inline std::string Package;
  static inline int Bundle = 5;

  // Fills the table from the settings and the device the first time it is
  // used in a run (a new engine is a new run).
  static void Use();
  // The ad network's SDK key, from the same settings.
  static std::string SdkKey();

 private:
  static inline uint64_t filledRun_ = 0;
};
