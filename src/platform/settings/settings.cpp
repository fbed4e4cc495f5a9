/*
 * Translates between settings.json and the Settings struct. ParseSettings starts from a default
 * Settings and lets a Reader overwrite one field at a time, so a bad value costs only that field
 * and adds a warning, while text that is not a JSON object fails as a whole. EncodeSettings writes
 * every field back under the same keys. The name functions supply the spellings for writing and
 * the tables in ParseSettings those for reading, so the two must agree.
 */
#include "platform/settings/settings.h"

#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>

namespace engine {

using nlohmann::json;

// These three functions fall back to the default's name for any value they do not test for, so a
// new enum value needs its own case here as well as a row in its table in ParseSettings.
const char* SpeedUnitName(SpeedUnit u) { return u == SpeedUnit::MPH ? "mph" : "km/h"; }
const char* RibbonColourName(RibbonColour c) {
  return c == RibbonColour::ColourBlindSafe ? "colourBlindSafe" : "standard";
}
const char* LanguageCode(Language l) { return l == Language::Hindi ? "hi" : "en"; }

namespace {

// Each reader leaves the value as it is when the key is missing, and names
// the key in a warning when it holds something unusable.
struct Reader {
  // May be null; Warn then drops the message and the value still keeps its default.
  std::vector<std::string>* warnings;

  void Warn(const std::string& key, const std::string& what) {
    if (warnings) warnings->push_back(key + " " + what + "; using the default");
  }
  // Returns a pointer into `obj`, valid only while the parsed document lives and is unchanged.
  const json* Get(const json& obj, const char* key) {
    auto it = obj.find(key);
    return it == obj.end() ? nullptr : &*it;
  }
  // Null covers both a missing section and one of the wrong type, but only the second warns.
  // Either way the caller skips the whole group and its defaults stand.
  const json* Section(const json& doc, const char* key) {
    const json* v = Get(doc, key);
    if (v && !v->is_object()) {
      Warn(key, "must be an object");
      return nullptr;
    }
    return v;
  }
  void Float(const json& obj, const std::string& path, const char* key, float lo, float hi, float& out) {
    const json* v = Get(obj, key);
    if (!v) return;
    if (!v->is_number()) return Warn(path + key, "must be a number");
    double d = v->get<double>();
    // Compared as a double before narrowing to float. A renderScale of 0.3 warns
    // "graphics.renderScale must be from 0.5 to 1; using the default" and stays at 1.
    if (!std::isfinite(d) || d < lo || d > hi)
      return Warn(path + key, "must be from " + Text(lo) + " to " + Text(hi));
    out = static_cast<float>(d);
  }
  void Int(const json& obj, const std::string& path, const char* key, int lo, int hi, int& out) {
    const json* v = Get(obj, key);
    if (!v) return;
    // A number written with a fraction or exponent is parsed as floating point, so 1280.0 is
    // refused although its value is whole.
    if (!v->is_number_integer()) return Warn(path + key, "must be a whole number");
    // An unsigned value above INT64_MAX would turn negative in the cast, so it is capped first and
    // then fails the upper bound. The range check also has to come before the cast to int:
    // 4294968576 would otherwise wrap to 1280 and pass as a width.
    long long n = v->is_number_unsigned() ? static_cast<long long>(std::min<uint64_t>(v->get<uint64_t>(), INT64_MAX))
                                          : v->get<long long>();
    if (n < lo || n > hi) return Warn(path + key, "must be from " + std::to_string(lo) + " to " + std::to_string(hi));
    out = static_cast<int>(n);
  }
  void Bool(const json& obj, const std::string& path, const char* key, bool& out) {
    const json* v = Get(obj, key);
    if (!v) return;
    if (!v->is_boolean()) return Warn(path + key, "must be true or false");
    out = v->get<bool>();
  }
  // Names match exactly, case included. A value that is not a string and a string not in the table
  // end in the same warning, built from the table: "MPH" gives: speedUnit must be "km/h" or "mph";
  // using the default.
  template <class E, size_t N>
  void Choice(const json& obj, const char* key, const std::pair<const char*, E> (&names)[N], E& out) {
    const json* v = Get(obj, key);
    if (!v) return;
    if (v->is_string())
      for (const auto& [name, value] : names)
        if (v->get<std::string>() == name) {
          out = value;
          return;
        }
    std::string list;
    for (const auto& n : names) list += std::string(list.empty() ? "" : " or ") + "\"" + n.first + "\"";
    Warn(key, "must be " + list);
  }
  static std::string Text(float f) {
    char buf[32];
    return std::string(buf, std::to_chars(buf, buf + sizeof buf, f).ptr);
  }
};

}  // namespace

std::optional<Settings> ParseSettings(std::string_view text, std::string* why, std::vector<std::string>* warnings) {
  // The last argument turns exceptions off, so malformed text comes back as a discarded value,
  // tested next.
  json doc = json::parse(text.begin(), text.end(), nullptr, false);
  if (doc.is_discarded()) {
    if (why) *why = "not JSON";
    return std::nullopt;
  }
  if (!doc.is_object()) {
    if (why) *why = "not a JSON object";
    return std::nullopt;
  }
  Settings s;
  Reader r{warnings};
  if (const json* a = r.Section(doc, "audio")) {
    r.Float(*a, "audio.", "master", 0, 1, s.audio.master);
    r.Float(*a, "audio.", "music", 0, 1, s.audio.music);
    r.Float(*a, "audio.", "effects", 0, 1, s.audio.effects);
  }
  static constexpr std::pair<const char*, SpeedUnit> kUnits[] = {{"km/h", SpeedUnit::KMH}, {"mph", SpeedUnit::MPH}};
  r.Choice(doc, "speedUnit", kUnits, s.speedUnit);
  if (const json* d = r.Section(doc, "display")) {
    r.Bool(*d, "display.", "fullscreen", s.fullscreen);
    r.Int(*d, "display.", "width", Settings::kMinWidth, Settings::kMaxSide, s.windowWidth);
    r.Int(*d, "display.", "height", Settings::kMinHeight, Settings::kMaxSide, s.windowHeight);
  }
  if (const json* g = r.Section(doc, "graphics")) {
    r.Bool(*g, "graphics.", "shadows", s.graphics.shadows);
    r.Float(*g, "graphics.", "renderScale", GraphicsQuality::kMinRenderScale, 1, s.graphics.renderScale);
  }
  static constexpr std::pair<const char*, RibbonColour> kRibbons[] = {
      {"standard", RibbonColour::Standard}, {"colourBlindSafe", RibbonColour::ColourBlindSafe}};
  r.Choice(doc, "ribbonColour", kRibbons, s.ribbonColour);
  static constexpr std::pair<const char*, Language> kLanguages[] = {{"en", Language::English},
                                                                    {"hi", Language::Hindi}};
  r.Choice(doc, "language", kLanguages, s.language);
  return s;
}

// No string here needs escaping, because the only text values come from the fixed name functions.
// A new field holding free text would need it.
std::string EncodeSettings(const Settings& s) {
  // Written by hand rather than through json::dump so the file keeps this
  // order and a float keeps the few digits a player would write.
  auto num = [](float f) {
    char buf[32];
    // Unlike printf, to_chars ignores the locale, so the decimal point is a dot as JSON requires;
    // 0.75 is written as 0.75 and 1 as 1.
    auto end = std::to_chars(buf, buf + sizeof buf, f).ptr;  // the shortest text that reads back the same
    return std::string(buf, end);
  };
  auto flag = [](bool b) { return b ? "true" : "false"; };
  std::string out = "{\n  \"version\": 1,\n";
  out += "  \"audio\": { \"master\": " + num(s.audio.master) + ", \"music\": " + num(s.audio.music) +
         ", \"effects\": " + num(s.audio.effects) + " },\n";
  out += std::string("  \"speedUnit\": \"") + SpeedUnitName(s.speedUnit) + "\",\n";
  out += std::string("  \"display\": { \"fullscreen\": ") + flag(s.fullscreen) +
         ", \"width\": " + std::to_string(s.windowWidth) + ", \"height\": " + std::to_string(s.windowHeight) + " },\n";
  out += std::string("  \"graphics\": { \"shadows\": ") + flag(s.graphics.shadows) +
         ", \"renderScale\": " + num(s.graphics.renderScale) + " },\n";
  out += std::string("  \"ribbonColour\": \"") + RibbonColourName(s.ribbonColour) + "\",\n";
  out += std::string("  \"language\": \"") + LanguageCode(s.language) + "\"\n}\n";
  return out;
}

}  // namespace engine
