#pragma once
// The downloaded list of the publisher's apps to promote: a JSON object whose
// "AppsList-Android" array holds {"AppTitle", "IconUrl", "Id"} entries; other
// keys are ignored, a missing list gives no apps and a missing key an empty
// field.

#include <optional>
#include <string>
#include <vector>

struct AppItem {
  std::string AppTitle;  // reported to analytics, shown nowhere
  std::string IconUrl;
  std::string Id;  // package id: store key, installed check, icon file name
};

struct CrossPromoDescriptor {
  int AppsCount = 0;
  int Version = 0;  // never filled
  std::vector<AppItem> Items;
  int ignoredApps = 0;  // entries past kMaxApps

  // At most this many apps are read; the rest of a longer list is ignored.
  static constexpr int kMaxApps = 50;

  // nullopt (with `error` set) when the text is not JSON of that shape.
  static std::optional<CrossPromoDescriptor> Parse(const std::string& text, std::string* error);
};

// Whether a package id from a download may become part of a file name:
// letters, digits, '.', '_' and '-', no "..", no leading dot, not too long.
bool IsSafeAppId(const std::string& id);
