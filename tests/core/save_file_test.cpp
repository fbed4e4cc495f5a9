/*
 * Checks the save code from bytes to commands: SaveLoadData::Encode must give exactly the bytes of
 * fixtures written by BinaryFormatter, and Decode must read them back, along with hand-built,
 * damaged and heavily shared streams. The tree builders here mirror the fixtures, so the two have
 * to change together. Trees are often compared as SaveTreeToJson text, which makes a mismatch
 * readable. Tests of files and save commands run in a temporary folder, which SaveLoadDataFiles
 * sets as the data directory and unsets afterwards.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>

#include "core/save_load_data.h"
#include "platform/core/log.h"
#include "platform/persist/nrbf.h"
#include "support/temp_dir.h"

using testing_support::ReadBytes;
using testing_support::TempDir;
using testing_support::WriteBytes;

namespace {

// Given to Str in the hand-built stream, so it has to stay below 128 bytes.
const char* const kLibrary = "Assembly-CSharp, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";

// Files BinaryFormatter (mono) wrote; tests/tools/save_file_mono.cs makes them.
std::string FixturePath(const char* name) { return std::string(RICKSHAW_TESTS_DIR) + "/fixtures/save/" + name; }
std::string Fixture(const char* name) { return ReadBytes(FixturePath(name)); }

// The tree save_file_mono.cs calls Modified().
GameData ModifiedGameData() {
  // Starts from the default tree, so what is not set here follows MakeDefaultGameData.
  // modified.Data must hold the same values: Encode is compared with it byte for byte.
  GameData g = MakeDefaultGameData();
  g.m_PlayerData.PlayerCoins = 1234;
  g.m_CharacterData.CurrentCharacter = 2;
  g.m_WeaponData.CurrentLightWeapon = 1;
  g.m_WeaponData.CurrentHeavyWeapon = 3;
  g.m_WeaponData.CurrentRangedWeapon = -4;
  // Gives the name "Weapon" to each entry, so equal strings occur many times and the comparison
  // with the fixture also covers how they are shared.
  auto category = [](std::vector<bool> unlocked) {
    WeaponCategoriesData c;
    for (bool u : unlocked) c.Weapon.push_back({"Weapon", u});
    return c;
  };
  g.m_WeaponData.m_Weapons = {category({true, true, false, true, false}), category({true, false, true})};
  g.CurrentEpisode = 1;
  g.CurrentLevel = 4;
  EpisodeData& first = g.m_EpisodeData[0];
  // Needs at least five levels in the default tree's first episode, and unlocks indices 0 to 4.
  for (int i = 0; i < 5; ++i) first.m_LevelData[static_cast<size_t>(i)].Unlock = true;
  first.m_LevelData[1].LevelSceneName = "लेवल २ — ऑटो 🛺";
  // Comes last among the changes because push_back may move the vector's items, after which the
  // reference first would no longer be valid.
  g.m_EpisodeData.push_back({3, false, {{"Ep2_Level1", true}, {"Ünïcödé \"quoted\"\n\ttab", false}, {"", false}}});
  return g;
}

// The tree save_file_mono.cs calls WithNulls(), as the game reads it.
GameData NullsAsDefaults() {
  // What the fixture leaves null is expected as an empty value: a null list as an empty one, a
  // null level as LevelData{}, a null name as "" with its Unlock still read as true.
  GameData g = MakeDefaultGameData();
  g.m_WeaponData.m_Weapons.clear();
  g.m_EpisodeData[0].m_LevelData = {LevelData{}, LevelData{"", true}, LevelData{}, LevelData{}};
  g.m_EpisodeData.push_back(EpisodeData{});
  return g;
}

GameData DecodeOk(std::string_view bytes) {
  std::string why;
  auto d = SaveLoadData::Decode(bytes, &why);
  EXPECT_TRUE(d) << why;
  // After a failed decode the caller still gets an empty tree, so its comparison can go on instead
  // of reading an empty optional.
  return d.value_or(GameData{});
}

TEST(SaveFile, Encode_DefaultTree_IsByteForByteWhatBinaryFormatterWrites) {
  std::string ours = SaveLoadData::Encode(MakeDefaultGameData());
  std::string mono = Fixture("default.Data");
  // Checked first, so the loop below can index both strings with one counter.
  ASSERT_EQ(ours.size(), mono.size());
  for (size_t i = 0; i < ours.size(); ++i)
    ASSERT_EQ(static_cast<uint8_t>(ours[i]), static_cast<uint8_t>(mono[i])) << "first difference at byte " << i;
}

TEST(SaveFile, Encode_ModifiedTree_IsByteForByteWhatBinaryFormatterWrites) {
  // Compared inside EXPECT_TRUE, so a failure prints the message below and not two binary strings.
  EXPECT_TRUE(SaveLoadData::Encode(ModifiedGameData()) == Fixture("modified.Data"))
      << "record order, ids or string sharing differ from BinaryFormatter's";
}

struct FixtureCase {
  const char* name;
  const char* file;
  // A function and not a tree, so the tree is built when the test runs and not while the cases are
  // registered.
  GameData (*expected)();
};

class SaveFileFromMono : public ::testing::TestWithParam<FixtureCase> {};

TEST_P(SaveFileFromMono, Decode_ReadsTheTreeMonoWrote) {
  EXPECT_EQ(SaveTreeToJson(DecodeOk(Fixture(GetParam().file))), SaveTreeToJson(GetParam().expected()));
}

// Modified and WithoutMemberTypes expect one tree from two files: a stream that leaves out its
// member types has to decode to the same values.
INSTANTIATE_TEST_SUITE_P(
    Fixtures, SaveFileFromMono,
    ::testing::Values(FixtureCase{"Default", "default.Data", MakeDefaultGameData},
                      FixtureCase{"Modified", "modified.Data", ModifiedGameData},
                      FixtureCase{"WithoutMemberTypes", "modified_untyped.Data", ModifiedGameData},
                      FixtureCase{"NullsReadAsDefaults", "nulls.Data", NullsAsDefaults}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SaveFile, RoundTrip_TreesWithOddStrings_DecodeToTheSameTree) {
  GameData unicode = MakeDefaultGameData();
  unicode.m_EpisodeData[0].m_LevelData[0].LevelSceneName = "ಆಟೋ ರಿಕ್ಷಾ 🛺🚦";
  // Lengths are stored seven bits to a byte: 300 becomes AC 02 and the 20000 below becomes A0 9C
  // 01, so both longer forms are written and read back.
  unicode.m_EpisodeData[0].m_LevelData[1].LevelSceneName = std::string(300, 'x');  // two-byte length
  unicode.m_EpisodeData[0].m_LevelData[2].LevelSceneName = std::string(20000, 'y');  // three-byte length
  // The count of 10 is needed because the constructor would otherwise stop at the zero byte and
  // keep only "nul".
  unicode.m_EpisodeData[0].m_LevelData[3].LevelSceneName = std::string("nul\0inside", 10);
  unicode.m_WeaponData.m_Weapons[1].Weapon[2].Name = "Weapon";  // shared with every other name
  // A default-constructed GameData has no episodes, so an empty list makes the round trip too.
  GameData empty;
  for (const GameData& tree : {MakeDefaultGameData(), ModifiedGameData(), unicode, empty})
    EXPECT_TRUE(DecodeOk(SaveLoadData::Encode(tree)) == tree) << SaveTreeToJson(tree).substr(0, 200);
}

// Builds streams by hand, for record orders BinaryFormatter may use but
// does not use for this tree.
class Stream {
 public:
  // The writers return the stream itself, so a line of calls reads in the order of the bytes.
  Stream& U8(uint8_t v) {
    b_.push_back(static_cast<char>(v));
    return *this;
  }
  // Lowest byte first: 77 becomes 4D 00 00 00. The cast to uint32_t keeps the sign out of the
  // shifts, so -1 becomes FF FF FF FF.
  Stream& I32(int32_t v) {
    for (int i = 0; i < 4; ++i) U8(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
    return *this;
  }
  // One length byte is enough up to 127; from 128 on its top bit would tell the reader that
  // another length byte follows.
  Stream& Str(std::string_view s) {
    U8(static_cast<uint8_t>(s.size()));  // short strings only
    b_.append(s);
    return *this;
  }
  const std::string& bytes() const { return b_; }

 private:
  std::string b_;
};

TEST(SaveFile, Decode_InlineObjectsForwardReferencesClassWithIdAndSharing_ReadsTheTree) {
  Stream s;
  // The header names object 1 as the root and gives format version 1.0.
  s.U8(0).I32(1).I32(-1).I32(1).I32(0);
  s.U8(12).I32(2).Str(kLibrary);
  // Record 5 carries a class with its member types: object id 1, the class name and six members,
  // whose names come next.
  s.U8(5).I32(1).Str("GameData").I32(6);
  s.Str("m_PlayerData").Str("m_CharacterData").Str("m_WeaponData").Str("CurrentEpisode").Str("CurrentLevel");
  s.Str("m_EpisodeData");
  // One kind per member in the order of the names: 4 is a class, 0 a primitive. The next two lines
  // add the details in that same order, a class name with its library or 8 for Int32, and close
  // with the root's own library id 2.
  s.U8(4).U8(4).U8(4).U8(0).U8(0).U8(4);
  s.Str("PlayerData").I32(2).Str("CharacterData").I32(2).Str("WeaponData").I32(2).U8(8).U8(8);
  s.Str("EpisodeData[]").I32(2).I32(2);
  // m_PlayerData in place, from a library defined right before it.
  s.U8(12).I32(20).Str("Other, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null");
  // The class comes from library 20 although the root announced PlayerData from library 2. The
  // value 77 is still expected, so the match goes by class name and not by library.
  s.U8(5).I32(3).Str("PlayerData").I32(1).Str("PlayerCoins").U8(0).U8(8).I32(20).I32(77);
  s.U8(10);                  // m_CharacterData: null
  s.U8(9).I32(10);           // m_WeaponData: defined after the root
  s.I32(1).I32(2);           // CurrentEpisode, CurrentLevel
  // An array record written in place: id 4, one dimension, two items of class EpisodeData.
  s.U8(7).I32(4).U8(0).I32(1).I32(2).U8(4).Str("EpisodeData").I32(2);
  // The first episode stands inside the array and gets id 5, which lets the second slot refer back
  // to it.
  s.U8(5).I32(5).Str("EpisodeData").I32(3).Str("EpisodeTotalLevel").Str("Unlock").Str("m_LevelData");
  s.U8(0).U8(0).U8(4).U8(8).U8(1).Str("LevelData[]").I32(2).I32(2);
  // EpisodeTotalLevel and Unlock; the third member, m_LevelData, is the array record that follows.
  s.I32(3).U8(1);
  s.U8(7).I32(6).U8(0).I32(1).I32(2).U8(4).Str("LevelData").I32(2);
  // The first level defines its class under id 7, with a string member (1) and a primitive one (0)
  // whose detail byte 1 means Boolean.
  s.U8(5).I32(7).Str("LevelData").I32(2).Str("LevelSceneName").Str("Unlock").U8(1).U8(0).U8(1).I32(2);
  s.U8(6).I32(8).Str("Intro").U8(1);
  s.U8(1).I32(9).I32(7).U8(9).I32(8).U8(0);  // same class by id, name by string reference
  s.U8(9).I32(5);                              // the same episode a second time
  // WeaponData without member types: its primitives are raw.
  s.U8(3).I32(10).Str("WeaponData").I32(4).Str("CurrentLightWeapon").Str("CurrentHeavyWeapon");
  s.Str("CurrentRangedWeapon").Str("m_Weapons").I32(2);
  // Three Int32 values, then a null for m_Weapons, which the wanted tree has as an empty list.
  s.I32(1).I32(2).I32(3).U8(10);
  s.U8(11);

  GameData want;
  want.m_PlayerData.PlayerCoins = 77;
  want.m_WeaponData = {1, 2, 3, {}};
  want.CurrentEpisode = 1;
  want.CurrentLevel = 2;
  EpisodeData episode{3, true, {{"Intro", true}, {"Intro", false}}};
  // The tree has no shared objects, so one episode referred to twice is expected as two equal
  // copies.
  want.m_EpisodeData = {episode, episode};
  EXPECT_EQ(SaveTreeToJson(DecodeOk(s.bytes())), SaveTreeToJson(want));
}

TEST(SaveFile, Decode_MembersReorderedAndExtraMember_MapsByName) {
  engine::nrbf::Graph g;
  std::string why;
  ASSERT_TRUE(engine::nrbf::Read(SaveLoadData::Encode(ModifiedGameData()), {}, &g, &why)) << why;
  // Works on the parsed graph and not on bytes, so Write lays the stream out again. LevelData goes
  // from LevelSceneName, Unlock to Unlock, LevelSceneName, m_AddedLater.
  for (auto& cls : g.classes) {
    std::reverse(cls.memberNames.begin(), cls.memberNames.end());
    std::reverse(cls.memberTypes.begin(), cls.memberTypes.end());
    cls.memberNames.push_back("m_AddedLater");
    cls.memberTypes.push_back(engine::nrbf::TypeRef::Of(engine::nrbf::PrimitiveType::Int64));
  }
  // Values belong to members by position, so they take the same reversal and the same extra item
  // as their class. Arrays are skipped, since their values are items and not members.
  for (auto& o : g.objects) {
    if (o.isArray) continue;
    std::reverse(o.values.begin(), o.values.end());
    o.values.push_back(engine::nrbf::Value::Fixed(engine::nrbf::PrimitiveType::Int64, 5));
  }
  EXPECT_TRUE(DecodeOk(engine::nrbf::Write(g)) == ModifiedGameData());
}

// Replaces the first occurrence of `from` in `s`.
std::string Patch(std::string s, std::string_view from, std::string_view to) {
  // The replacements used below are as long as what they replace, so the rest of the stream keeps
  // its place.
  size_t at = s.find(from);
  // An absent pattern fails the test here; otherwise the decoder would be given an undamaged
  // stream. The condition below is still needed, because replace throws when the position is npos.
  EXPECT_NE(at, std::string::npos) << "pattern not in the fixture";
  if (at != std::string::npos) s.replace(at, from.size(), to);
  return s;
}
// Takes the length because the patterns contain zero bytes, where a string made from a bare
// pointer would end.
std::string B(const char* bytes, size_t n) { return std::string(bytes, n); }

struct DamageCase {
  const char* name;
  // Runs inside the test, so a pattern that is not found is reported for its own case.
  std::string (*make)();
  const char* reason;  // part of the expected message
};

class SaveFileDamaged : public ::testing::TestWithParam<DamageCase> {};

// Decode must give no tree and say why; a check for failure alone would also pass when the stream
// broke for another reason.
TEST_P(SaveFileDamaged, Decode_FailsWithTheReason) {
  std::string why;
  EXPECT_FALSE(SaveLoadData::Decode(GetParam().make(), &why));
  EXPECT_NE(why.find(GetParam().reason), std::string::npos) << why;
}

// The patches alter small fields of the default fixture. 0x40 is record type 64; the reference E7
// 03 00 00, lowest byte first, is id 999; as an array length FF FF FF 7F is 2147483647 and FF FF
// FF FF is -1. CycleToTheRoot turns the reference to object 3 into one to object 1, so
// m_PlayerData leads to the GameData itself. WrongPrimitiveType swaps the type code 08, an Int32,
// for 0B, a Single.
INSTANTIATE_TEST_SUITE_P(
    Damage, SaveFileDamaged,
    ::testing::Values(
        DamageCase{"Empty", [] { return std::string(); }, "empty"},
        DamageCase{"NotAStream", [] { return std::string("PK\x03\x04 a zip file"); }, "not a BinaryFormatter stream"},
        DamageCase{"VersionTwo", [] { return Patch(Fixture("default.Data"), B("\x01\0\0\0\0\0\0\0", 8), B("\x02\0\0\0\0\0\0\0", 8)); },
                   "version 2.0"},
        DamageCase{"BytesAfterEnd", [] { return Fixture("default.Data") + '\0'; }, "1 bytes after MessageEnd"},
        DamageCase{"MessageEndMissing",
                   [] {
                     // The last byte is the whole MessageEnd record, so the stream is complete but
                     // for its end mark.
                     std::string s = Fixture("default.Data");
                     return s.substr(0, s.size() - 1);
                   },
                   "truncated"},
        DamageCase{"UnknownRecord", [] { return Patch(Fixture("default.Data"), B("\x05\x03\0\0\0", 5), B("\x40\x03\0\0\0", 5)); },
                   "unknown record type 64"},
        DamageCase{"RemotingRecord", [] { return Patch(Fixture("default.Data"), B("\x05\x03\0\0\0", 5), B("\x15\x03\0\0\0", 5)); },
                   "remoting"},
        DamageCase{"DanglingReference",
                   [] { return Patch(Fixture("default.Data"), B("\x09\x03\0\0\0", 5), B("\x09\xe7\x03\0\0", 5)); },
                   "id 999, which the stream never defines"},
        DamageCase{"IdUsedTwice", [] { return Patch(Fixture("default.Data"), B("\x05\x03\0\0\0", 5), B("\x05\x01\0\0\0", 5)); },
                   "id 1 is used twice"},
        DamageCase{"ClassWithIdToNothing",
                   [] { return Patch(Fixture("default.Data"), B("\x01\x0f\0\0\0\x0e\0\0\0", 9), B("\x01\x0f\0\0\0\x63\0\0\0", 9)); },
                   "names no class"},
        DamageCase{"HugeArray",
                   [] { return Patch(Fixture("default.Data"), B("\x07\x06\0\0\0\0\x01\0\0\0\x01\0\0\0", 14),
                                     B("\x07\x06\0\0\0\0\x01\0\0\0\xff\xff\xff\x7f", 14)); },
                   "more than"},
        DamageCase{"NegativeLength",
                   [] { return Patch(Fixture("default.Data"), B("\x07\x06\0\0\0\0\x01\0\0\0\x01\0\0\0", 14),
                                     B("\x07\x06\0\0\0\0\x01\0\0\0\xff\xff\xff\xff", 14)); },
                   "negative array length"},
        DamageCase{"RootIsAString",
                   [] { return Patch(Fixture("default.Data"), B("\0\x01\0\0\0", 5), B("\0\x22\0\0\0", 5)); },
                   "the root is a string"},
        DamageCase{"ForeignRoot", [] { return Fixture("foreign.Data"); }, "the root is a PlayerData, not a GameData"},
        DamageCase{"RootIsAnArray", [] { return Patch(Fixture("default.Data"), B("\0\x01\0\0\0", 5), B("\0\x06\0\0\0", 5)); },
                   "the root is an array"},
        DamageCase{"CycleToTheRoot",
                   [] { return Patch(Fixture("default.Data"), B("\x09\x03\0\0\0", 5), B("\x09\x01\0\0\0", 5)); },
                   "GameData.m_PlayerData is a GameData, not a PlayerData"},
        DamageCase{"WrongPrimitiveType",
                   [] { return Patch(Fixture("default.Data"), B("PlayerCoins\x00\x08", 13), B("PlayerCoins\x00\x0b", 13)); },
                   "GameData.m_PlayerData.PlayerCoins is a Single, not an Int32"},
        DamageCase{"MemberMissing", [] { return Patch(Fixture("default.Data"), "CurrentLevel", "CurrentLevex"); },
                   "GameData has no member CurrentLevel"},
        DamageCase{"ItemOfAnotherClass",
                   [] { return Patch(Fixture("default.Data"), B("\x09\x0e\0\0\0", 5), B("\x09\x18\0\0\0", 5)); },
                   "GameData.m_EpisodeData[0].m_LevelData[0] is a WeaponSelectionData, not a LevelData"}),
    [](const auto& info) { return std::string(info.param.name); });

// One weapon category shared by every slot of m_Weapons and one weapon by
// every slot of its list: legal MS-NRBF (.NET writes a shared object so),
// but each reference is a copy in the tree, so a few KB can ask for GBs.
std::string SharedWeapons(int categories, int weapons, size_t nameBytes) {
  // Builds the tree with one category and one weapon, encodes it, and then repeats the references
  // in the parsed graph. The weapon and its name are written once however large the counts are;
  // what grows in the stream is the list of references.
  GameData g = MakeDefaultGameData();
  g.m_WeaponData.m_Weapons.resize(1);
  g.m_WeaponData.m_Weapons[0].Weapon = {{std::string(nameBytes, 'w'), true}};
  engine::nrbf::Graph graph;
  std::string why;
  EXPECT_TRUE(engine::nrbf::Read(SaveLoadData::Encode(g), {}, &graph, &why)) << why;
  for (auto& o : graph.objects) {
    if (!o.isArray) continue;
    // Picks the new length by what the array holds; -1 marks the other arrays, which stay as they
    // are.
    int n = o.element.className == "WeaponCategoriesData" ? categories
            : o.element.className == "WeaponSelectionData" ? weapons
                                                           : -1;
    if (n < 0) continue;
    // A copy and not a reference, because assign replaces the very items a reference would point
    // to.
    engine::nrbf::Value first = o.values.at(0);
    o.values.assign(static_cast<size_t>(n), first);
    // The stated length has to follow the number of values.
    o.lengths = {n};
  }
  return engine::nrbf::Write(graph);
}

struct SharingCase {
  const char* name;
  int categories, weapons;
  size_t nameBytes;
  bool accepted;
};

class SaveFileSharing : public ::testing::TestWithParam<SharingCase> {};

TEST_P(SaveFileSharing, Decode_SharedRecords_ReadUnlessTheTreeWouldExpandPastTheLimit) {
  const SharingCase& c = GetParam();
  std::string bytes = SharedWeapons(c.categories, c.weapons, c.nameBytes);
  // Rules out the size of the input as the cause of a refusal.
  ASSERT_LT(bytes.size(), 8000u) << "the stream itself is small";
  std::string why;
  auto d = SaveLoadData::Decode(bytes, &why);
  // Stops the test on a mismatch, so d is read below only when it holds a tree.
  ASSERT_EQ(d.has_value(), c.accepted) << why;
  if (c.accepted) {
    ASSERT_EQ(d->m_WeaponData.m_Weapons.size(), static_cast<size_t>(c.categories));
    EXPECT_EQ(d->m_WeaponData.m_Weapons.back().Weapon.size(), static_cast<size_t>(c.weapons));
    return;
  }
  EXPECT_NE(why.find("expand past 16 MiB"), std::string::npos) << why;
  TempDir dir;
  // The same bytes go through the command, which has to return 1 and explain the refusal in its
  // own words.
  WriteBytes(dir.File("shared.Data"), bytes);
  std::ostringstream out, err;
  EXPECT_EQ(SaveShowCommand(dir.File("shared.Data"), out, err), 1);
  EXPECT_TRUE(out.str().empty()) << "save show prints nothing of such a file";
  EXPECT_NE(err.str().find("records shared too often"), std::string::npos) << err.str();
}

// Counting the names alone, 10 x 10 x 16 is 1600 bytes, while 300 x 300 x 1024 is 92160000, far
// past 16 MiB (16777216).
INSTANTIATE_TEST_SUITE_P(Shapes, SaveFileSharing,
                         ::testing::Values(SharingCase{"TenByTen", 10, 10, 16, true},
                                           // about 92 MB of tree from 6 KB of file
                                           SharingCase{"ThreeHundredSquaredOfOneKiB", 300, 300, 1024, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SaveFile, Decode_EveryTruncation_FailsWithAReason) {
  std::string bytes = Fixture("modified.Data");
  // Cuts from 0 up to one byte short of the end; the full length is left out because that stream
  // is valid.
  for (size_t n = 0; n < bytes.size(); ++n) {
    std::string why;
    ASSERT_FALSE(SaveLoadData::Decode(std::string_view(bytes).substr(0, n), &why)) << "cut at " << n;
    ASSERT_FALSE(why.empty()) << "cut at " << n;
  }
}

TEST(SaveFile, Decode_EveryByteFlipped_FailsOrReadsNeverCrashes) {
  std::string bytes = Fixture("modified_untyped.Data");
  int failed = 0;
  for (size_t i = 0; i < bytes.size(); ++i) {
    // 0x01 changes the lowest bit and 0xFF all eight: 05 becomes 04 and FA.
    for (uint8_t mask : {0x01, 0xFF}) {
      std::string damaged = bytes;
      damaged[i] = static_cast<char>(damaged[i] ^ mask);
      std::string why;
      // A flip inside a stored number or a name can leave a readable stream, so success is
      // accepted; a failure must still bring a reason.
      if (!SaveLoadData::Decode(damaged, &why)) {
        ++failed;
        ASSERT_FALSE(why.empty()) << "flip at " << i;
      }
    }
  }
  // Shows that the loop did meet refusals, so the check for a reason was made at least once.
  EXPECT_GT(failed, 0);
}

TEST(SaveFile, Json_KeysInFieldOrderIndentedByTwo_IsValidJsonOfTheTree) {
  GameData g = ModifiedGameData();
  std::string text = SaveTreeToJson(g);
  // ordered_json keeps the keys as they stand in the text; the plain json type sorts them and
  // would hide a wrong order.
  auto j = nlohmann::ordered_json::parse(text);
  // Printing the parsed document again must give the same text, which also means that non-ASCII
  // characters are written as UTF-8 and not as escapes.
  EXPECT_EQ(j.dump(2), text) << "layout differs from plain two-space pretty printing";
  std::vector<std::string> keys;
  for (auto it = j.begin(); it != j.end(); ++it) keys.push_back(it.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"m_PlayerData", "m_CharacterData", "m_WeaponData", "CurrentEpisode",
                                            "CurrentLevel", "m_EpisodeData"}));
  keys.clear();
  for (auto it = j["m_EpisodeData"][0].begin(); it != j["m_EpisodeData"][0].end(); ++it) keys.push_back(it.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"EpisodeTotalLevel", "Unlock", "m_LevelData"}));
  EXPECT_EQ(j["m_PlayerData"]["PlayerCoins"], 1234);
  EXPECT_EQ(j["m_WeaponData"]["m_Weapons"][0]["Weapon"][1]["unlock"], true);
  EXPECT_EQ(j["m_EpisodeData"][0]["m_LevelData"][1]["LevelSceneName"], "लेवल २ — ऑटो 🛺");
  EXPECT_EQ(j["m_EpisodeData"][1]["m_LevelData"][1]["LevelSceneName"], "Ünïcödé \"quoted\"\n\ttab");
}

TEST(SaveFile, Json_BytesThatAreNotUtf8_StayValidJson) {
  GameData g;
  // FF cannot occur in UTF-8, and C3 needs a continuation byte, which the space after it is not.
  // 01 is valid UTF-8 but has to be escaped in JSON.
  g.m_EpisodeData.push_back({1, true, {{std::string("bad \xff\xc3 end\x01", 11), true}}});
  auto j = nlohmann::json::parse(SaveTreeToJson(g));
  // Each bad byte turns into one U+FFFD (EF BF BD), so two stand side by side, and 01 comes back
  // unchanged.
  EXPECT_EQ(j["m_EpisodeData"][0]["m_LevelData"][0]["LevelSceneName"], "bad \xef\xbf\xbd\xef\xbf\xbd end\x01");
}

class SaveLoadDataFiles : public ::testing::Test {
 protected:
  // The data directory is static state of SaveLoadData, so it is set before a test and put back
  // afterwards; otherwise later tests would still point at this one's folder.
  void SetUp() override { SaveLoadData::SetDataDirectory(dir_.path()); }
  void TearDown() override { SaveLoadData::SetDataDirectory("."); }
  TempDir dir_;
};

TEST_F(SaveLoadDataFiles, FilePath_IsTheFileNameInTheDataFolder) {
  EXPECT_EQ(SaveLoadData::FilePath(), dir_.path() + "/Kestavel.Data");
}

TEST_F(SaveLoadDataFiles, LoadData_NoFile_LogsNoFileFoundAndReturnsNothing) {
  engine::LogCapture log;
  EXPECT_FALSE(SaveLoadData::FileCheck());
  std::string why;
  // A missing file gives no tree, and the reason is the same text as the log line.
  EXPECT_FALSE(SaveLoadData::LoadData(&why));
  EXPECT_TRUE(log.Contains("No File Found"));
  EXPECT_EQ(why, "No File Found");
}

TEST_F(SaveLoadDataFiles, SaveThenLoad_GivesTheSavedTree) {
  SaveLoadData::SaveData(ModifiedGameData());
  EXPECT_TRUE(SaveLoadData::FileCheck());
  auto loaded = SaveLoadData::LoadData();
  ASSERT_TRUE(loaded);
  EXPECT_TRUE(*loaded == ModifiedGameData());
  // The finished file is alone in the folder, with no temporary one beside it.
  EXPECT_EQ(dir_.List(), std::vector<std::string>{"Kestavel.Data"});
}

TEST_F(SaveLoadDataFiles, LoadData_DamagedFile_KeptAsideWithReasonLogged) {
  // A readable stream whose root is a PlayerData, so it is refused for its content and not for
  // broken bytes.
  std::string bad = Fixture("foreign.Data");
  WriteBytes(SaveLoadData::FilePath(), bad);
  engine::LogCapture log;
  std::string why;
  EXPECT_FALSE(SaveLoadData::LoadData(&why));
  EXPECT_NE(why.find("not a GameData"), std::string::npos) << why;
  auto names = dir_.List();
  ASSERT_EQ(names.size(), 1u);
  // rfind from position 0 is a test for the prefix; what follows "damaged-" is left open.
  EXPECT_EQ(names[0].rfind("Kestavel.Data.damaged-", 0), 0u) << names[0];
  EXPECT_TRUE(ReadBytes(dir_.File(names[0])) == bad);
  auto texts = log.texts();
  ASSERT_EQ(texts.size(), 1u);
  // The single log line has to hold both the reason and the new file name, so the file set aside
  // can be found again.
  EXPECT_NE(texts[0].find(why), std::string::npos) << texts[0];
  EXPECT_NE(texts[0].find(names[0]), std::string::npos) << texts[0];
}

TEST_F(SaveLoadDataFiles, Commands_NewThenShow_PrintTheDefaultTree) {
  std::string file = dir_.File("cli.Data");
  std::ostringstream out, err;
  EXPECT_EQ(SaveNewCommand(file, out, err), 0) << err.str();
  EXPECT_TRUE(ReadBytes(file) == Fixture("default.Data"));
  // Drops what the first command printed, so the comparison sees the output of SaveShowCommand
  // alone.
  out.str("");
  EXPECT_EQ(SaveShowCommand(file, out, err), 0) << err.str();
  EXPECT_EQ(out.str(), SaveTreeToJson(MakeDefaultGameData()) + "\n");
  EXPECT_TRUE(err.str().empty()) << err.str();
}

struct BadFileCase {
  const char* name;
  std::string (*prepare)(const TempDir& dir);  // the FILE argument
  // SaveShowCommand and SaveNewCommand share this signature, so one test body serves both.
  int (*command)(const std::string&, std::ostream&, std::ostream&);
  const char* message;
};

std::string MakeFifo(const TempDir& d) {
  // A plain open of a FIFO for reading waits for a writer, so a command that did this would hang
  // the test.
  EXPECT_EQ(mkfifo(d.File("pipe").c_str(), 0600), 0);
  return d.File("pipe");
}

std::string MakeLink(const TempDir& d) {
  // The known text lets a test see whether a write went through the link to its target.
  WriteBytes(d.File("target.txt"), "not mine to replace");
  std::filesystem::create_symlink(d.File("target.txt"), d.File("link.Data"));
  return d.File("link.Data");
}

TEST_F(SaveLoadDataFiles, SaveNew_OverAFifoOrALink_LeavesThemAsTheyWere) {
  std::ostringstream out, err;
  EXPECT_EQ(SaveNewCommand(MakeFifo(dir_), out, err), 1);
  EXPECT_EQ(SaveNewCommand(MakeLink(dir_), out, err), 1);
  // symlink_status looks at the entry itself; status would follow the link below and describe
  // target.txt.
  EXPECT_TRUE(std::filesystem::is_fifo(std::filesystem::symlink_status(dir_.File("pipe"))));
  EXPECT_TRUE(std::filesystem::is_symlink(std::filesystem::symlink_status(dir_.File("link.Data"))));
  EXPECT_EQ(ReadBytes(dir_.File("target.txt")), "not mine to replace");
}

class SaveCommandFails : public SaveLoadDataFiles, public ::testing::WithParamInterface<BadFileCase> {};

TEST_P(SaveCommandFails, Command_ExitsOneWithAMessageAndPrintsNothing) {
  const BadFileCase& c = GetParam();
  // Creates what the case needs before the command runs; the path it returns has to appear in the
  // error text.
  std::string file = c.prepare(dir_);
  std::ostringstream out, err;
  EXPECT_EQ(c.command(file, out, err), 1);
  EXPECT_TRUE(out.str().empty()) << out.str();
  EXPECT_NE(err.str().find(file), std::string::npos) << err.str();
  EXPECT_NE(err.str().find(c.message), std::string::npos) << err.str();
}

// Covers missing paths, wrong contents, excess size and things that are not regular files. A link
// is refused by SaveNewCommand even though its target is a regular file.
INSTANTIATE_TEST_SUITE_P(
    Files, SaveCommandFails,
    ::testing::Values(
        BadFileCase{"ShowMissing", [](const TempDir& d) { return d.File("absent.Data"); }, SaveShowCommand,
                    "No such file"},
        BadFileCase{"ShowNotASave",
                    [](const TempDir& d) {
                      WriteBytes(d.File("notes.txt"), "just some text\n");
                      return d.File("notes.txt");
                    },
                    SaveShowCommand, "is not a save file"},
        BadFileCase{"ShowForeignRoot",
                    [](const TempDir& d) {
                      WriteBytes(d.File("foreign.Data"), Fixture("foreign.Data"));
                      return d.File("foreign.Data");
                    },
                    SaveShowCommand, "not a GameData"},
        BadFileCase{"NewInMissingFolder", [](const TempDir& d) { return d.File("no/such/folder/x.Data"); },
                    SaveNewCommand, "No such file"},
        BadFileCase{"ShowFifo", MakeFifo, SaveShowCommand, "not a regular file"},
        BadFileCase{"ShowDevice", [](const TempDir&) { return std::string("/dev/null"); }, SaveShowCommand,
                    "not a regular file"},
        BadFileCase{"ShowTooLarge",
                    [](const TempDir& d) {
                      WriteBytes(d.File("huge.Data"), Fixture("default.Data"));
                      // One byte over the limit: 16 x 1048576 + 1 = 16777217. The file starts with
                      // a valid save, so it is the size that gets it refused.
                      std::filesystem::resize_file(d.File("huge.Data"), (size_t(16) << 20) + 1);
                      return d.File("huge.Data");
                    },
                    SaveShowCommand, "larger than the 16 MiB"},
        BadFileCase{"NewOverFifo", MakeFifo, SaveNewCommand, "not a regular file"},
        BadFileCase{"NewOverFolder",
                    [](const TempDir& d) {
                      std::filesystem::create_directory(d.File("folder"));
                      return d.File("folder");
                    },
                    SaveNewCommand, "not a regular file"},
        BadFileCase{"NewOverLink", MakeLink, SaveNewCommand, "not a regular file"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
