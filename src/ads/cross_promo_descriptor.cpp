/*
 * Turns downloaded text into a list of apps, all or nothing: one malformed entry among those read
 * rejects the whole descriptor. JSON library exceptions and the local Bad both end in Parse, which
 * hands their message back as text. Parse does not apply IsSafeAppId, so callers must check each
 * id themselves.
 */
#include "ads/cross_promo_descriptor.h"

#include <nlohmann/json.hpp>

using nlohmann::json;

namespace {

struct Bad {
  std::string what;
};

std::string Field(const json& item, const char* key, size_t index) {
  if (!item.contains(key)) return "";
  if (!item[key].is_string())
    throw Bad{"entry " + std::to_string(index) + ": " + key + " is not a string"};
  return item[key].get<std::string>();
}

}  // namespace

std::optional<CrossPromoDescriptor> CrossPromoDescriptor::Parse(const std::string& text, std::string* error) {
  try {
    json doc = json::parse(text);
    if (!doc.is_object()) throw Bad{"the descriptor is not a JSON object"};
    CrossPromoDescriptor d;
    if (!doc.contains("AppsList-Android")) return d;
    const json& list = doc["AppsList-Android"];
    if (!list.is_array()) throw Bad{"AppsList-Android is not a list"};
    for (size_t i = 0; i < list.size(); ++i) {
      // Tested before an entry is read: with 53 entries the loop stops at i = 50 and ignoredApps
      // becomes 3, and the shape of those three is not checked.
      if (static_cast<int>(d.Items.size()) == kMaxApps) {
        d.ignoredApps = static_cast<int>(list.size() - i);
        break;
      }
      const json& item = list[i];
      if (!item.is_object()) throw Bad{"entry " + std::to_string(i) + " is not an object"};
      d.Items.push_back({Field(item, "AppTitle", i), Field(item, "IconUrl", i), Field(item, "Id", i)});
    }
    d.AppsCount = static_cast<int>(d.Items.size());
    return d;
  } catch (const json::exception& e) {
    if (error) *error = e.what();
  } catch (const Bad& b) {
    if (error) *error = b.what;
  }
  return std::nullopt;
}

bool IsSafeAppId(const std::string& id) {
  if (id.empty() || id.size() > 200 || id[0] == '.') return false;
  if (id.find("..") != std::string::npos) return false;
  for (unsigned char c : id) {
    // Explicit ASCII ranges do not depend on the locale. "com.my-app_2" passes, while "a/b" fails
    // here.
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_' ||
              c == '-';
    if (!ok) return false;
  }
  return true;
}
