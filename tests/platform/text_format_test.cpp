/*
 * Pins down the default text of a float with one row per layout: plain decimals, scientific form
 * with a signed exponent of at least two digits, and words for infinity and NaN.
 */
#include <gtest/gtest.h>

#include <limits>

#include "platform/text/format.h"

using namespace engine;

namespace {

// A float's default text, in each of its layouts.
struct FloatCase {
  const char* name;
  float value;
  const char* text;
};

class FloatText : public ::testing::TestWithParam<FloatCase> {};

// 0.1f really holds about 0.10000000149, yet "0.1" is expected because it already reads back as
// the same float. Comparing texts also covers -0, which equals 0 as a number, and NaN, which does
// not equal itself.
TEST_P(FloatText, ShortestDigitsInTheirLayout) { EXPECT_EQ(text::Float(GetParam().value), GetParam().text); }

INSTANTIATE_TEST_SUITE_P(
    Table, FloatText,
    ::testing::Values(FloatCase{"Whole", 70, "70"}, FloatCase{"Fraction", 62.5f, "62.5"},
                      FloatCase{"ShortestThatReadsBack", 0.1f, "0.1"}, FloatCase{"Negative", -2.25f, "-2.25"},
                      FloatCase{"SmallStaysPlain", 0.0001f, "0.0001"}, FloatCase{"SmallerIsScientific", 1e-5f, "1E-05"},
                      FloatCase{"LargerIsScientific", 1e20f, "1E+20"},
                      FloatCase{"ScientificKeepsItsDigits", -1.5e20f, "-1.5E+20"},
                      FloatCase{"NegativeZero", -0.0f, "-0"},
                      FloatCase{"Infinite", std::numeric_limits<float>::infinity(), "Infinity"},
                      FloatCase{"NotANumber", std::numeric_limits<float>::quiet_NaN(), "NaN"}),
    [](const auto& info) { return info.param.name; });

}  // namespace
