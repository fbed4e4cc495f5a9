// Devanagari as the player must see it: conjuncts as one glyph, vowel signs
// moved before their consonant, and every line of the Hindi table drawable
// from the font. Dear ImGui's own text path draws one glyph per code point
// and gets all of this wrong.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "desktop/text_shaper.h"
#include "platform/text/string_table.h"

namespace {

using desktop::ShapedLine;
using desktop::TextShaper;

class Shaping : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { shaper = new TextShaper(); }
  static void TearDownTestSuite() { delete shaper; }
  void SetUp() override { ASSERT_TRUE(shaper->ok()) << "the fonts (fonts-dejavu-core, fonts-noto-core) are missing"; }
  static std::vector<uint32_t> Glyphs(const std::string& s) {
    std::vector<uint32_t> ids;
    for (const auto& g : shaper->Shape(s, 32).glyphs) ids.push_back(g.glyph);
    return ids;
  }
  static TextShaper* shaper;
};
TextShaper* Shaping::shaper = nullptr;

struct GlyphCase {
  const char* name;
  const char* text;
  size_t codePoints;
  size_t glyphs;
};

void PrintTo(const GlyphCase& c, std::ostream* os) { *os << c.name; }

class ShapedGlyphCounts : public Shaping, public ::testing::WithParamInterface<GlyphCase> {};

TEST_P(ShapedGlyphCounts, ConjunctsAndSignsBecomeTheFontsGlyphs) {
  const GlyphCase& c = GetParam();
  std::vector<uint32_t> ids = Glyphs(c.text);
  EXPECT_EQ(ids.size(), c.glyphs) << c.text << ": " << c.codePoints << " code points";
  for (uint32_t id : ids) EXPECT_NE(id, 0u) << c.text << " has a glyph the font lacks";
}

INSTANTIATE_TEST_SUITE_P(
    Desktop, ShapedGlyphCounts,
    ::testing::Values(
        // One consonant, one glyph.
        GlyphCase{"Ka", "\u0915", 1, 1},
        // ka + virama + ssa: the conjunct ksha is a single glyph of its own.
        GlyphCase{"Ksha_Conjunct", "\u0915\u094d\u0937", 3, 1},
        // ta + virama + ra: the conjunct tra.
        GlyphCase{"Tra_Conjunct", "\u0924\u094d\u0930", 3, 1},
        // "Hindi": ha, i-sign, na, virama, da, ii-sign; na + virama is one glyph, the half form of na.
        GlyphCase{"Hindi", "\u0939\u093f\u0928\u094d\u0926\u0940", 6, 5},
        // "Namaste": na, ma, sa, virama, ta, e-sign; sa + virama is the half form of sa.
        GlyphCase{"Namaste", "\u0928\u092e\u0938\u094d\u0924\u0947", 6, 5},
        // Latin is one glyph per letter through the same shaper.
        GlyphCase{"Latin", "Rickshaw", 8, 8}),
    [](const auto& info) { return std::string(info.param.name); });

// The i-sign is written after its consonant but drawn before it.
TEST_F(Shaping, ShortISign_IsDrawnBeforeItsConsonant) {
  std::vector<uint32_t> ki = Glyphs("\u0915\u093f");
  std::vector<uint32_t> ka = Glyphs("\u0915");
  ASSERT_EQ(ki.size(), 2u);
  EXPECT_EQ(ki[1], ka[0]) << "ka should come second, after the i-sign";
  EXPECT_NE(ki[0], ka[0]);
  const ShapedLine& line = shaper->Shape("\u0915\u093f", 32);
  EXPECT_LT(line.glyphs[0].x, line.glyphs[1].x) << "the i-sign sits to the left of ka";
}

TEST_F(Shaping, MixedLine_DigitsAndLatinStayReadable) {
  const ShapedLine& line = shaper->Shape("100 \u0938\u093f\u0915\u094d\u0915\u0947 Kestavel", 26);
  for (const auto& g : line.glyphs) EXPECT_NE(g.glyph, 0u);
  EXPECT_GT(line.width, 100);
  EXPECT_GT(line.ascent, 0);
}

TEST_F(Shaping, Wrap_BreaksAtSpacesWithinTheWidth) {
  std::string text = "\u0938\u0935\u093e\u0930\u0940 \u0915\u0947 \u0905\u0928\u0941\u0930\u094b\u0927 "
                     "\u0906\u092a\u0915\u0947 \u092b\u093c\u094b\u0928 \u092a\u0930 \u0906\u0924\u0947 \u0939\u0948\u0902";
  float width = shaper->Shape(text, 22).width * 0.6f;
  std::vector<std::string> lines = shaper->Wrap(text, 22, width);
  ASSERT_GE(lines.size(), 2u);
  std::string joined;
  for (const std::string& l : lines) {
    EXPECT_LE(shaper->Shape(l, 22).width, width + 0.5f) << l;
    joined += (joined.empty() ? "" : " ") + l;
  }
  EXPECT_EQ(joined, text) << "wrapping lost or moved text";
}

TEST(Scripts, OnlyTextBeyondLatinNeedsShaping) {
  EXPECT_FALSE(TextShaper::NeedsShaping("Mission Complete"));
  EXPECT_FALSE(TextShaper::NeedsShaping("Caf\u00e9 \u00d7 2"));  // Latin-1: ImGui's font draws it
  EXPECT_TRUE(TextShaper::NeedsShaping("\u092e\u093f\u0936\u0928 \u092a\u0942\u0930\u093e"));
}

// Every Hindi line the game ships can be drawn: no glyph the font lacks.
TEST_F(Shaping, HindiTable_EveryLineHasItsGlyphs) {
  std::ifstream in(std::string(RICKSHAW_ASSETS_DIR) + "/strings/hi.json");
  std::stringstream ss;
  ss << in.rdbuf();
  std::string why;
  auto table = engine::StringTable::Parse(ss.str(), &why);
  ASSERT_TRUE(table) << why;
  EXPECT_EQ(table->language(), "hi");
  for (const auto& [english, hindi] : table->strings()) {
    EXPECT_TRUE(TextShaper::NeedsShaping(hindi) || hindi.find_first_of("0123456789") != std::string::npos)
        << "\"" << english << "\" has no Hindi: " << hindi;
    for (const auto& g : shaper->Shape(hindi, 24).glyphs)
      EXPECT_NE(g.glyph, 0u) << "\"" << hindi << "\" (for \"" << english << "\") has a letter the font lacks";
  }
}

}  // namespace
