/*
 * Turns the text of controls.json into key, gamepad and mouse bindings and back. The helpers check
 * one field each and throw Bad with the place and the problem; Parse turns that, or a JSON error,
 * into a null result with a message, so a half-read mapping never gets out. Load tries the
 * player's file, then the default one, then settles for an empty mapping. ToJson writes the field
 * names that Parse reads, so a new field has to be added to both.
 */
#include "desktop/controls.h"

#include <SDL.h>

#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/core/log.h"
#include "platform/persist/atomic_file.h"

namespace desktop {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Carries the message from a failed check to Parse. It does not derive from std::exception, so it
// needs its own catch there and must not get past it.
struct Bad {
  std::string what;
};

// A missing field gives an empty list, while a wrong type or an unknown name rejects the whole
// file. The caller's `where` starts the message, as in: axis "Steer".positive must be a list of
// key names.
std::vector<int> Keys(const json& entry, const char* field, const std::string& where) {
  std::vector<int> out;
  if (!entry.contains(field)) return out;
  const json& list = entry.at(field);
  if (!list.is_array()) throw Bad{where + "." + field + " must be a list of key names"};
  for (const json& k : list) {
    if (!k.is_string()) throw Bad{where + "." + field + " must be a list of key names"};
    // SDL matches scancode names without regard to case, so "left shift" finds the same key as
    // "Left Shift".
    SDL_Scancode sc = SDL_GetScancodeFromName(k.get<std::string>().c_str());
    if (sc == SDL_SCANCODE_UNKNOWN) throw Bad{where + ": unknown key \"" + k.get<std::string>() + "\""};
    out.push_back(sc);
  }
  return out;
}

// Follows the rules of Keys, with SDL's gamepad names, such as "start", in place of key names.
std::vector<int> PadButtons(const json& entry, const char* field, const std::string& where) {
  std::vector<int> out;
  if (!entry.contains(field)) return out;
  const json& list = entry.at(field);
  if (!list.is_array()) throw Bad{where + "." + field + " must be a list of gamepad button names"};
  for (const json& b : list) {
    if (!b.is_string()) throw Bad{where + "." + field + " must be a list of gamepad button names"};
    SDL_GameControllerButton gb = SDL_GameControllerGetButtonFromString(b.get<std::string>().c_str());
    if (gb == SDL_CONTROLLER_BUTTON_INVALID)
      throw Bad{where + ": unknown gamepad button \"" + b.get<std::string>() + "\""};
    out.push_back(gb);
  }
  return out;
}

std::string Name(const json& entry, const std::string& where) {
  // This check also serves the callers: they take the name first and can then look up other fields
  // knowing that the entry is an object.
  if (!entry.is_object()) throw Bad{where + " must be an object"};
  // The contains test must come first, because operator[] on a const json object is undefined for
  // a key that is not there.
  if (!entry.contains("name") || !entry["name"].is_string() || entry["name"].get<std::string>().empty())
    throw Bad{where + " has no name"};
  return entry["name"].get<std::string>();
}

float Number(const json& doc, const char* field, float fallback) {
  if (!doc.contains(field)) return fallback;
  if (!doc[field].is_number()) throw Bad{std::string(field) + " must be a number"};
  return doc[field].get<float>();
}

// A file that cannot be opened gives an empty string, which Parse then rejects as invalid JSON, so
// callers need no separate check.
std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

}  // namespace

std::optional<Controls> Controls::Parse(const std::string& text, std::string* error) {
  try {
    json doc = json::parse(text);
    if (!doc.is_object()) throw Bad{"the file must hold an object"};
    Controls c;
    if (doc.contains("axes")) {
      if (!doc["axes"].is_array()) throw Bad{"axes must be a list"};
      for (size_t i = 0; i < doc["axes"].size(); ++i) {
        const json& a = doc["axes"][i];
        // Until the name is read, a message can only point to the position, counted from 0, as in
        // axes[2]. After that it uses the name.
        std::string where = "axes[" + std::to_string(i) + "]";
        AxisBinding b;
        b.name = Name(a, where);
        where = "axis \"" + b.name + "\"";
        b.negative = Keys(a, "negative", where);
        b.positive = Keys(a, "positive", where);
        if (a.contains("gamepadAxis")) {
          if (!a["gamepadAxis"].is_string()) throw Bad{where + ": gamepadAxis must be a name"};
          b.gamepadAxis = SDL_GameControllerGetAxisFromString(a["gamepadAxis"].get<std::string>().c_str());
          // SDL's invalid axis is -1, the same value that means no axis here. Without this check a
          // misspelled name would pass as an axis without a gamepad.
          if (b.gamepadAxis == SDL_CONTROLLER_AXIS_INVALID)
            throw Bad{where + ": unknown gamepad axis \"" + a["gamepadAxis"].get<std::string>() + "\""};
        }
        if (a.contains("mouse")) {
          // A value that is not a string becomes empty and so fails the same check as a wrong
          // letter.
          std::string m = a["mouse"].is_string() ? a["mouse"].get<std::string>() : "";
          if (m != "x" && m != "y") throw Bad{where + ": mouse must be \"x\" or \"y\""};
          b.mouse = m == "x" ? 0 : 1;
        }
        if (a.contains("invert")) {
          if (!a["invert"].is_boolean()) throw Bad{where + ": invert must be true or false"};
          b.invert = a["invert"].get<bool>();
        }
        c.axes.push_back(std::move(b));
      }
    }
    if (doc.contains("buttons")) {
      if (!doc["buttons"].is_array()) throw Bad{"buttons must be a list"};
      for (size_t i = 0; i < doc["buttons"].size(); ++i) {
        const json& e = doc["buttons"][i];
        ButtonBinding b;
        b.name = Name(e, "buttons[" + std::to_string(i) + "]");
        std::string where = "button \"" + b.name + "\"";
        b.keys = Keys(e, "keys", where);
        b.gamepad = PadButtons(e, "gamepad", where);
        c.buttons.push_back(std::move(b));
      }
    }
    if (doc.contains("pause")) {
      if (!doc["pause"].is_object()) throw Bad{"pause must be an object"};
      c.pauseKeys = Keys(doc["pause"], "keys", "pause");
      c.pauseGamepad = PadButtons(doc["pause"], "gamepad", "pause");
    }
    // The fallback is the value the struct starts with, so a file without this field gets 0.2.
    c.gamepadDeadZone = Number(doc, "gamepadDeadZone", c.gamepadDeadZone);
    c.mouseSensitivity = Number(doc, "mouseSensitivity", c.mouseSensitivity);
    // A stick's travel runs from 0 to 1, so a dead zone of 1 would cover all of it.
    if (c.gamepadDeadZone < 0 || c.gamepadDeadZone >= 1) throw Bad{"gamepadDeadZone must be at least 0 and below 1"};
    return c;
  } catch (const json::exception& e) {
    if (error) *error = e.what();
  } catch (const Bad& b) {
    if (error) *error = b.what;
  }
  return std::nullopt;
}

Controls Controls::Load(const std::string& dataDir, const std::string& assetsDir) {
  fs::path defaults = fs::path(assetsDir) / "config" / "controls.json";
  std::string error;
  if (!dataDir.empty()) {
    fs::path mine = fs::path(dataDir) / "controls.json";
    std::error_code ec;
    // Copied only when missing, so a file the player has edited is never overwritten here.
    if (!fs::exists(mine, ec)) {
      // An error from this call needs no check of its own: without the folder the copy fails too,
      // and sets ec again.
      fs::create_directories(dataDir, ec);
      fs::copy_file(defaults, mine, ec);
      if (ec) engine::Log::Warning("controls: cannot copy the default controls to " + mine.string() + ": " + ec.message());
    }
    // Asked again because the copy may have failed. In that case the defaults are read straight
    // from the assets folder.
    if (fs::exists(mine, ec)) {
      if (auto c = Parse(ReadFile(mine), &error)) return *c;
      engine::Log::Warning("controls: " + mine.string() + ": " + error + "; using the default controls");
    }
  }
  if (auto c = Parse(ReadFile(defaults), &error)) return *c;
  engine::Log::Error("controls: " + defaults.string() + ": " + error + "; no keyboard or gamepad controls");
  // An empty mapping lets the game start even when neither file can be used.
  return {};
}

std::string Controls::ToJson() const {
  auto keys = [](const std::vector<int>& list) {
    json out = json::array();
    for (int k : list) out.push_back(SDL_GetScancodeName(static_cast<SDL_Scancode>(k)));
    return out;
  };
  auto pad = [](const std::vector<int>& list) {
    json out = json::array();
    for (int b : list) out.push_back(SDL_GameControllerGetStringForButton(static_cast<SDL_GameControllerButton>(b)));
    return out;
  };
  json doc;
  doc["_about"] =
      "Keyboard and gamepad controls, as set in the game's settings. Key names are SDL scancode names "
      "(\"A\", \"Left\", \"Space\", \"Left Shift\"), gamepad names SDL's (\"a\", \"start\", \"leftx\").";
  doc["axes"] = json::array();
  for (const AxisBinding& a : axes) {
    json e = {{"name", a.name}};
    // Empty lists, -1 and false are left out, since Parse gives a missing field those same values.
    if (!a.negative.empty()) e["negative"] = keys(a.negative);
    if (!a.positive.empty()) e["positive"] = keys(a.positive);
    if (a.gamepadAxis >= 0)
      e["gamepadAxis"] = SDL_GameControllerGetStringForAxis(static_cast<SDL_GameControllerAxis>(a.gamepadAxis));
    if (a.mouse >= 0) e["mouse"] = a.mouse == 0 ? "x" : "y";
    if (a.invert) e["invert"] = true;
    doc["axes"].push_back(e);
  }
  doc["buttons"] = json::array();
  for (const ButtonBinding& b : buttons) doc["buttons"].push_back({{"name", b.name}, {"keys", keys(b.keys)}, {"gamepad", pad(b.gamepad)}});
  doc["pause"] = {{"keys", keys(pauseKeys)}, {"gamepad", pad(pauseGamepad)}};
  // As a person writes them (0.2, not the float's 0.20000000298...).
  auto shortest = [](float f) {
    // to_chars writes the fewest digits that read back as the same float, here "0.2", and strtod
    // makes them the double that prints as 0.2. It adds no terminator, so one byte is kept back
    // for the zero.
    char buf[32];
    *std::to_chars(buf, buf + sizeof buf - 1, f).ptr = 0;
    return std::strtod(buf, nullptr);
  };
  doc["gamepadDeadZone"] = shortest(gamepadDeadZone);
  doc["mouseSensitivity"] = shortest(mouseSensitivity);
  return doc.dump(2) + "\n";
}

bool Controls::Save(const std::string& dataDir) const {
  if (dataDir.empty()) return true;  // a run without a data folder keeps its changes in memory
  std::error_code ec;
  // The result is not looked at, because a folder that could not be made shows up as a failed
  // write.
  fs::create_directories(dataDir, ec);
  return engine::WriteFileAtomic((fs::path(dataDir) / "controls.json").string(), ToJson());
}

}  // namespace desktop
