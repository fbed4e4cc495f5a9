#pragma once
// The player's own settings: sound levels, the speed unit, the window,
// graphics quality, the guidance ribbon's colour and the language. They live
// in settings.json in the data folder, apart from the preferences store,
// whose keys are the game's own.
//
// settings.json (every key optional; a missing key keeps its default):
//   { "version": 1,
//     "audio": { "master": 1, "music": 1, "effects": 1 },        0 to 1
//     "speedUnit": "km/h" | "mph",
//     "display": { "fullscreen": false, "width": 1280, "height": 720 },
//     "graphics": { "shadows": true, "renderScale": 1 },         0.5 to 1
//     "ribbonColour": "standard" | "colourBlindSafe",
//     "language": "en" | "hi" }

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/vec.h"
#include "platform/settings/graphics_quality.h"
#include "platform/vehicle/vehicle_controller.h"

namespace engine {

enum class RibbonColour { Standard, ColourBlindSafe };
enum class Language { English, Hindi };

struct AudioLevels {
  float master = 1, music = 1, effects = 1;
  bool operator==(const AudioLevels&) const = default;
};

struct Settings {
  AudioLevels audio;
  SpeedUnit speedUnit = SpeedUnit::KMH;
  bool fullscreen = false;
  int windowWidth = 1280, windowHeight = 720;
  GraphicsQuality graphics;
  RibbonColour ribbonColour = RibbonColour::Standard;
  Language language = Language::English;

  static constexpr int kMinWidth = 640, kMinHeight = 360, kMaxSide = 16384;
  bool operator==(const Settings&) const = default;
};

// The guidance ribbon under the colour-blind-safe choice: a dark blue core
// (the Okabe-Ito blue, which no common colour blindness confuses with green
// or grey) between white edges, so the ribbon stands apart by brightness
// alone on light grass and on a dark road, whatever colours a player tells apart.
inline constexpr Color kColourBlindSafeRibbon{0.0f, 0.2f, 0.42f, 1};
inline constexpr Color kColourBlindSafeRibbonEdges{1, 1, 1, 1};

// Reads settings.json. Null, with `why` set, for a file that is not a JSON
// object (damaged). A value of the wrong kind or outside its range keeps
// the default and is named in `warnings`; unknown keys are ignored.
std::optional<Settings> ParseSettings(std::string_view text, std::string* why,
                                      std::vector<std::string>* warnings = nullptr);
std::string EncodeSettings(const Settings& s);

// The names settings.json uses.
const char* SpeedUnitName(SpeedUnit u);
const char* RibbonColourName(RibbonColour c);
const char* LanguageCode(Language l);

}  // namespace engine
