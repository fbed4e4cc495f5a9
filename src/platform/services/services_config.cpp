/*
 * Builds the service configuration in layers: built-in defaults, then the build's services.json,
 * then the data folder's. Load reads each file and hands its text to Parse together with the
 * result so far, so a key missing from one layer keeps the value of the layer below. The small
 * readers check one key each and throw Bad on a wrong type or range; Parse turns that into an
 * error text, and Load logs it and carries on with the layer it had.
 */
#include "platform/services/services_config.h"

#include <filesystem>
#include <nlohmann/json.hpp>

#include "platform/core/log.h"
#include "platform/persist/atomic_file.h"

namespace engine {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Thrown by the readers and caught in Parse; it does not leave this file.
struct Bad {
  std::string what;
};

void Bool(const json& o, const char* key, const std::string& where, bool& out) {
  if (!o.contains(key)) return;
  if (!o[key].is_boolean()) throw Bad{where + key + " must be true or false"};
  out = o[key].get<bool>();
}

// The range is tested on the double, before the cast to N. An httpTimeoutSeconds of 0 fails with
// "httpTimeoutSeconds must be from 0.1 to 600.0".
template <class N>
void Number(const json& o, const char* key, const std::string& where, double lo, double hi, N& out) {
  if (!o.contains(key)) return;
  if (!o[key].is_number()) throw Bad{where + key + " must be a number"};
  double v = o[key].get<double>();
  if (!(v >= lo && v <= hi))
    throw Bad{where + key + " must be from " + json(lo).dump() + " to " + json(hi).dump()};
  out = static_cast<N>(v);
}

void String(const json& o, const char* key, const std::string& where, std::string& out) {
  if (!o.contains(key)) return;
  if (!o[key].is_string()) throw Bad{where + key + " must be a string"};
  out = o[key].get<std::string>();
}

// A missing section reads as an empty object, so the readers find no keys in it and leave their
// values alone. The result refers either to that static object or into `o`, so `o` must outlive
// it.
const json& Section(const json& o, const char* key, const std::string& where) {
  static const json empty = json::object();
  if (!o.contains(key)) return empty;
  if (!o[key].is_object()) throw Bad{where + key + " must be an object"};
  return o[key];
}

void Format(const json& ads, const char* key, AdFormatConfig& f) {
  const json& o = Section(ads, key, "adNetwork.");
  std::string where = std::string("adNetwork.") + key + ".";
  Bool(o, "fill", where, f.fill);
  Number(o, "loadSeconds", where, 0, 3600, f.loadSeconds);
}

}  // namespace

std::optional<ServicesConfig> ServicesConfig::Parse(const std::string& text, const ServicesConfig& base,
                                                    std::string* error) {
  // All changes go to a copy: one bad key discards the whole file, including the good keys read
  // before it, and `base` stays as it was.
  ServicesConfig c = base;
  try {
    json doc = json::parse(text);
    if (!doc.is_object()) throw Bad{"the file must hold one JSON object"};
    Bool(doc, "online", "", c.online);
    String(doc, "analyticsUrl", "", c.analyticsUrl);
    String(doc, "crossPromoUrl", "", c.crossPromoUrl);
    if (doc.contains("installedApps")) {
      const json& apps = doc["installedApps"];
      if (!apps.is_array()) throw Bad{"installedApps must be a list of package ids"};
      // The list replaces the lower layer's instead of adding to it, so an empty array means no
      // installed apps.
      c.installedApps.clear();
      for (const json& a : apps) {
        if (!a.is_string()) throw Bad{"installedApps must be a list of package ids"};
        c.installedApps.push_back(a.get<std::string>());
      }
    }
    Number(doc, "httpTimeoutSeconds", "", 0.1, 600, c.httpTimeoutSeconds);
    const json& ads = Section(doc, "adNetwork", "");
    Format(ads, "interstitial", c.interstitial);
    Format(ads, "rewarded", c.rewarded);
    Format(ads, "banner", c.banner);
    Format(ads, "mrec", c.mrec);
    Number(ads, "adSeconds", "adNetwork.", 0, 3600, c.adSeconds);
    const json& acc = Section(doc, "account", "");
    String(acc, "sdkKey", "account.", c.account.sdkKey);
    String(acc, "interstitialUnitId", "account.", c.account.interstitialUnitId);
    String(acc, "rewardedUnitId", "account.", c.account.rewardedUnitId);
    String(acc, "bannerUnitId", "account.", c.account.bannerUnitId);
    String(acc, "mrecUnitId", "account.", c.account.mrecUnitId);
    String(acc, "propertyId", "account.", c.account.propertyId);
    return c;
  } catch (const json::exception& e) {
    if (error) *error = e.what();
  } catch (const Bad& b) {
    if (error) *error = b.what;
  }
  return std::nullopt;
}

ServicesConfig ServicesConfig::Load(const std::string& dataDir, const std::string& assetsDir) {
  ServicesConfig c;
  std::string error;
  fs::path defaults = fs::path(assetsDir) / "config" / "services.json";
  if (auto text = ReadWholeFile(defaults.string())) {
    if (auto parsed = Parse(*text, c, &error))
      c = *parsed;
    else
      Log::Warning("services: " + defaults.string() + ": " + error + "; using the built-in defaults");
  }
  if (dataDir.empty()) return c;

  fs::path mine = fs::path(dataDir) / "services.json";
  std::error_code ec;
  // Copied only when missing, so the player's edits survive. The copied file then wins for every
  // key it holds; a later change to the build's file shows only through keys left out here.
  if (!fs::exists(mine, ec)) {
    fs::create_directories(dataDir, ec);
    fs::copy_file(defaults, mine, ec);
    if (ec) Log::Warning("services: cannot copy the default settings to " + mine.string() + ": " + ec.message());
  }
  if (auto text = ReadWholeFile(mine.string())) {
    if (auto parsed = Parse(*text, c, &error))
      c = *parsed;
    else
      Log::Warning("services: " + mine.string() + ": " + error + "; using the defaults");
  }
  return c;
}

}  // namespace engine
