// The string table: what a text shows as in another language, whole or
// while it is being typed out.

#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "platform/text/string_table.h"

namespace {

using engine::StringTable;

// Two keys share the start "Pick up " so that a half-typed line can be ambiguous.
const char* kTable = R"({"language": "hi", "strings": {
  "Mission Complete": "मिशन पूरा",
  "Pick up Asha at the bus stop": "बस स्टॉप से आशा को बिठाएँ",
  "Pick up Ravi at the crossroads": "चौराहे से रवि को बिठाएँ",
  "Namaste, bhaiya! Will you take me to the market?": "नमस्ते, भैया! बाज़ार ले चलोगे?"}})";

// On a parse failure this records the reason and returns an empty table, so the calling test goes
// on to fail in its own checks instead of dereferencing an empty optional.
StringTable Table() {
  std::string why;
  auto t = StringTable::Parse(kTable, &why);
  EXPECT_TRUE(t) << why;
  return t ? *t : StringTable{};
}

TEST(StringTable, WholeText_ShowsItsLine_OthersShowAsTheyAre) {
  StringTable t = Table();
  EXPECT_EQ(t.Translate("Mission Complete"), "मिशन पूरा");
  EXPECT_EQ(t.Translate("Mission complete"), "Mission complete") << "keys are exact";
  EXPECT_EQ(t.Translate("250"), "250");
  EXPECT_EQ(t.Translate(""), "");
}

// Decodes UTF-8 and expects whole, valid characters. The lead byte gives the length and its low
// bits, and each following byte adds six more. For E0 A4 AE, n is 3 and the mask 0x0F leaves 0;
// adding 0x24 and then 0x2E gives 0x092E.
std::vector<uint32_t> CodePoints(const std::string& s) {
  std::vector<uint32_t> out;
  for (size_t i = 0; i < s.size();) {
    unsigned char c = s[i];
    int n = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
    uint32_t cp = n == 1 ? c : c & (0x3F >> (n - 1));
    for (int k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    out.push_back(cp);
    i += n;
  }
  return out;
}

// A dialogue line types out a letter a frame; the Hindi grows with it and is never cut inside a letter.
TEST(StringTable, LineBeingTyped_ShowsTheSameShareOfItsTranslation) {
  StringTable t = Table();
  const std::string english = "Namaste, bhaiya! Will you take me to the market?";
  const std::string hindi = t.Translate(english);
  size_t last = 0;
  for (size_t n = 2; n <= english.size(); ++n) {
    std::string shown = t.Translate(english.substr(0, n));
    // What is shown must be a byte-for-byte beginning of the full translation, so letters already
    // on screen never change as more are typed.
    ASSERT_EQ(hindi.compare(0, shown.size(), shown), 0) << "not a start of the line at " << n;
    EXPECT_GE(shown.size(), last) << "the line shrank while typing at " << n;
    last = shown.size();
    std::vector<uint32_t> cps = CodePoints(shown), all = CodePoints(hindi);
    // With nothing shown, or the whole line, there is no cut to judge; this also keeps the index
    // into all within range.
    if (cps.empty() || cps.size() == all.size()) continue;
    EXPECT_NE(cps.back(), 0x094Du) << "cut after a virama, which breaks the conjunct, at " << n;
    uint32_t next = all[cps.size()];
    // These are Devanagari marks that attach to the letter before them: vowel signs and the
    // virama, nasal marks and visarga, and the nukta. If one comes next, the cut has split a
    // letter from its mark.
    bool sign = (next >= 0x093E && next <= 0x094D) || (next >= 0x0900 && next <= 0x0903) || next == 0x093C;
    EXPECT_FALSE(sign) << "cut before a vowel sign or nasal mark, at " << n;
  }
  EXPECT_EQ(last, hindi.size());
}

TEST(StringTable, StartOfTwoLines_ShowsNothingUntilItIsOne) {
  StringTable t = Table();
  EXPECT_EQ(t.Translate("Pick up "), "");
  // One more letter leaves only the Asha line possible. Three bytes are one Devanagari character,
  // so this checks only that the right line has begun, not how much of it shows.
  EXPECT_EQ(t.Translate("Pick up A").substr(0, 3), std::string("बस").substr(0, 3));
}

TEST(StringTable, NotATable_Refused) {
  for (const char* bad : {"[]", "{}", R"({"language": "hi"})", R"({"language": "hi", "strings": {"A": 1}})",
                          R"({"language": "hi", "strings": {"A": ""}})", "{"}) {
    std::string why;
    EXPECT_FALSE(StringTable::Parse(bad, &why)) << bad;
    EXPECT_FALSE(why.empty()) << bad;
  }
}

TEST(StringTable, MissingFile_ShowsEnglishWithAWarning) {
  // Must exist before Load is called, so that the warning is captured.
  engine::LogCapture log;
  StringTable t = StringTable::Load("/nonexistent-assets", "hi");
  EXPECT_EQ(t.size(), 0u);
  EXPECT_EQ(t.Translate("Mission Complete"), "Mission Complete");
  bool warned = false;
  for (const std::string& line : log.texts()) warned = warned || line.find("showing English") != std::string::npos;
  EXPECT_TRUE(warned);
  EXPECT_EQ(StringTable::Load("/nonexistent-assets", "en").size(), 0u) << "English needs no file";
}

TEST(StringTable, ShippedHindi_Loads) {
  StringTable t = StringTable::Load(RICKSHAW_ASSETS_DIR, "hi");
  EXPECT_EQ(t.language(), "hi");
  EXPECT_TRUE(t.Has("Mission Complete"));
  EXPECT_TRUE(t.Has("You ran out of Fuel")) << "the failure reasons are shown to the player too";
}

}  // namespace
