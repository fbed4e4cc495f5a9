/*
 * Pins down the prefs file format from two sides. Stored fixture files are decoded and encoded
 * again and must come out byte for byte the same, with the values of one also checked down to
 * their bits. A real store then writes a file that nlohmann::json parses, so the format is also
 * judged by a reader other than its own codec.
 */
#include "platform/persist/prefs_codec.h"

#include <gtest/gtest.h>

#include <cstring>
#include <nlohmann/json.hpp>

#include "platform/persist/prefs_store.h"
#include "support/temp_dir.h"

using namespace engine;
using testing_support::ReadBytes;
using testing_support::TempDir;

namespace {

// Files an earlier build of the game wrote; their bytes are the format.
std::string Fixture(const char* name) { return ReadBytes(std::string(RICKSHAW_TESTS_DIR) + "/fixtures/prefs/" + name); }

class PrefsOldFile : public ::testing::TestWithParam<const char*> {};

TEST_P(PrefsOldFile, DecodeThenEncode_WritesTheSameBytes) {
  std::string old = Fixture(GetParam());
  prefs_codec::Decoded d;
  std::string why;
  ASSERT_TRUE(prefs_codec::Decode(old, &d, &why)) << why;
  std::string again;
  // The generation is passed back as decoded, since it is part of the file and another number
  // would change the bytes.
  prefs_codec::Encode(d.values, d.generation, &again);
  ASSERT_EQ(again.size(), old.size());
  // Equal sizes were asserted first, so indexing again by a position in old stays in range.
  for (size_t i = 0; i < old.size(); ++i)
    ASSERT_EQ(again[i], old[i]) << "first difference at byte " << i << ": ..." << again.substr(i > 20 ? i - 20 : 0, 40);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, PrefsOldFile, ::testing::Values("every_kind.json", "empty.json"),
                         [](const auto& info) {
                           std::string n = info.param;
                           // GoogleTest allows only letters, digits and underscores in parameter
                           // names, so "every_kind.json" is cut at the dot.
                           return n.substr(0, n.find('.'));
                         });

TEST(PrefsOldFile, EveryKind_ReadsTheValuesItWasWrittenWith) {
  prefs_codec::Decoded d;
  std::string why;
  ASSERT_TRUE(prefs_codec::Decode(Fixture("every_kind.json"), &d, &why)) << why;
  // Compares bits because -0.0f == 0.0f would hide a lost sign, and a NaN never equals itself.
  auto bits = [&](const char* key) {
    uint32_t b;
    std::memcpy(&b, &std::get<float>(d.values.at(key)), sizeof b);
    return b;
  };
  EXPECT_EQ(d.generation, 41u);
  EXPECT_EQ(std::get<int32_t>(d.values.at("min")), INT32_MIN);
  EXPECT_EQ(bits("negzero"), 0x80000000u) << "\"-0\" must stay negative zero";
  EXPECT_EQ(bits("tiny"), 1u);
  EXPECT_EQ(bits("nan"), 0x7fc00123u);
  EXPECT_EQ(std::get<float>(d.values.at("rating")), 0.6f) << "read as a float, not rounded through a double";
  EXPECT_EQ(std::get<float>(d.values.at("whole")), 70.0f);
  EXPECT_EQ(std::get<std::string>(d.values.at("ctrl \x01\n\t\r\x1f\"\\/")), "quote\" back\\slash \b\f\x7f");
  EXPECT_EQ(std::get<std::string>(d.values.at("\xff\xfe not UTF-8")), "\xed\xa0\x80 surrogate bytes");
  // The length 7 is needed: a plain literal would end at the NUL and look up "nul".
  EXPECT_EQ(std::get<std::string>(d.values.at(std::string("nul\0key", 7))), "");
}

TEST(PrefsFile, StoreFile_IsJsonAStandardReaderReadsWithTheValuesInIt) {
  TempDir dir;
  {
    // No EndFrame is called here, so the file read below depends on the closing store writing its
    // pending values.
    PrefsStore s(dir.path());
    s.SetInt("coins", -30);
    s.SetFloat("rating", 0.6f);
    s.SetString("name", "रवि \"Ravi\"\n");
    s.SetString("bytes", std::string("\xff\x00", 2));
  }
  nlohmann::json doc = nlohmann::json::parse(ReadBytes(dir.File("prefs.json")));  // throws on anything not JSON
  EXPECT_EQ(doc.at("format"), "rickshaw-prefs");
  EXPECT_EQ(doc.at("version"), 1);
  EXPECT_TRUE(doc.at("crc32").is_string());
  std::map<std::string, nlohmann::json> byKey;
  for (const auto& e : doc.at("entries")) {
    ASSERT_EQ(e.size(), 2u) << e.dump();
    // An entry has exactly two fields, its key and a value stored under the name of its type. Keys
    // given as hex get a prefix, so they cannot be mistaken for plain ones.
    byKey[e.contains("key") ? e.at("key").get<std::string>() : "hex:" + e.at("key_hex").get<std::string>()] = e;
  }
  ASSERT_EQ(byKey.size(), 4u);
  EXPECT_EQ(byKey["coins"].at("int"), -30);
  EXPECT_FLOAT_EQ(byKey["rating"].at("float").get<float>(), 0.6f);
  EXPECT_EQ(byKey["name"].at("string"), "रवि \"Ravi\"\n");
  EXPECT_EQ(byKey["bytes"].at("string_hex"), "ff00") << "bytes JSON cannot carry go as hex";
}

}  // namespace
