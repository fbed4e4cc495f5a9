// The player's settings file: what it reads, what it refuses, and that what
// a player set is there when the game starts again.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/persist/prefs_store.h"
#include "platform/settings/settings_store.h"
#include "support/engine_fixture.h"

namespace {

using engine::Language;
using engine::RibbonColour;
using engine::Settings;
using engine::SpeedUnit;

// ---------------------------------------------------------------- reading

struct ParseCase {
  const char* name;
  const char* json;
  // Checked against the whole parsed result, so a row can assert both that a bad value fell back
  // to its default and that a good neighbour was still taken.
  std::function<bool(const Settings&)> holds;
  const char* warningMentions;  // null: no warning expected
};

class SettingsParse : public ::testing::TestWithParam<ParseCase> {};

// Each row is a document the parser must accept. A bad value never refuses the whole file here: it
// leaves the field at its default and adds one warning naming the key, while real refusals are
// covered by NotAnObject_IsDamaged.
TEST_P(SettingsParse, ReadsWhatItCanAndNamesTheRest) {
  const ParseCase& c = GetParam();
  std::string why;
  std::vector<std::string> warnings;
  std::optional<Settings> s = engine::ParseSettings(c.json, &why, &warnings);
  // This has to be an ASSERT, because the next line dereferences the optional.
  ASSERT_TRUE(s) << "refused: " << why;
  EXPECT_TRUE(c.holds(*s));
  if (!c.warningMentions) {
    // The streamed message is evaluated only when the expectation fails, and then the list has an
    // element, so front() is never called on an empty vector.
    EXPECT_TRUE(warnings.empty()) << warnings.front();
  } else {
    // Exactly one warning per bad value: a second one would mean the parser also complained about
    // something valid. The ASSERT also guards the index below.
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find(c.warningMentions), std::string::npos) << warnings[0];
  }
}

// The rejected rows pair a bad value with its default, some beside a good one: master 1.5 is
// outside 0 to 1 and stays 1, while music 0.2 in the same section is kept. The height
// 18446744073709551615 is the largest unsigned 64-bit number, so a careless narrowing to a signed
// type would turn it into -1 instead of rejecting it.
INSTANTIATE_TEST_SUITE_P(
    Platform, SettingsParse,
    ::testing::Values(
        ParseCase{"Empty_AllDefaults", "{}", [](const Settings& s) { return s == Settings{}; }, nullptr},
        ParseCase{"EveryKey",
                  R"({"version": 1, "audio": {"master": 0.5, "music": 0, "effects": 0.25}, "speedUnit": "mph",
                      "display": {"fullscreen": true, "width": 1920, "height": 1080},
                      "graphics": {"shadows": false, "renderScale": 0.75}, "ribbonColour": "colourBlindSafe",
                      "language": "hi"})",
                  [](const Settings& s) {
                    // Exact float comparison works because 0.5, 0.25 and 0.75 have exact binary
                    // forms. Rows with values such as 0.3 compare with 0.3f, so the parser must
                    // arrive at that very float.
                    return s.audio.master == 0.5f && s.audio.music == 0 && s.audio.effects == 0.25f &&
                           s.speedUnit == SpeedUnit::MPH && s.fullscreen && s.windowWidth == 1920 &&
                           s.windowHeight == 1080 && !s.graphics.shadows && s.graphics.renderScale == 0.75f &&
                           s.ribbonColour == RibbonColour::ColourBlindSafe && s.language == Language::Hindi;
                  },
                  nullptr},
        ParseCase{"UnknownKeys_Ignored", R"({"audio": {"master": 0.3, "bass": 9}, "difficulty": "hard"})",
                  [](const Settings& s) { return s.audio.master == 0.3f; }, nullptr},
        ParseCase{"VolumeAboveOne_KeepsDefault", R"({"audio": {"master": 1.5, "music": 0.2}})",
                  [](const Settings& s) { return s.audio.master == 1 && s.audio.music == 0.2f; }, "audio.master"},
        ParseCase{"VolumeAsText_KeepsDefault", R"({"audio": {"effects": "loud"}})",
                  [](const Settings& s) { return s.audio.effects == 1; }, "audio.effects"},
        ParseCase{"UnknownUnit_KeepsKmh", R"({"speedUnit": "knots"})",
                  [](const Settings& s) { return s.speedUnit == SpeedUnit::KMH; }, "speedUnit"},
        ParseCase{"UnknownLanguage_KeepsEnglish", R"({"language": "fr"})",
                  [](const Settings& s) { return s.language == Language::English; }, "language"},
        ParseCase{"TinyWindow_KeepsDefault", R"({"display": {"width": 10, "height": 800}})",
                  [](const Settings& s) { return s.windowWidth == 1280 && s.windowHeight == 800; }, "display.width"},
        ParseCase{"HugeWholeNumber_KeepsDefault", R"({"display": {"height": 18446744073709551615}})",
                  [](const Settings& s) { return s.windowHeight == 720; }, "display.height"},
        ParseCase{"RenderScaleTooLow_KeepsDefault", R"({"graphics": {"renderScale": 0.1}})",
                  [](const Settings& s) { return s.graphics.renderScale == 1; }, "graphics.renderScale"},
        ParseCase{"SectionNotAnObject_KeepsDefaults", R"({"audio": [1, 1, 1]})",
                  [](const Settings& s) { return s.audio == engine::AudioLevels{}; }, "audio"}),
    [](const auto& info) { return std::string(info.param.name); });

// Two kinds of input are refused: text that is not complete JSON (empty, plain words, cut short)
// and valid JSON whose top level is an array or a string. The reason is a fresh string on each
// pass, so one left by an earlier input cannot satisfy the check.
TEST(SettingsFile, NotAnObject_IsDamaged) {
  for (const char* bad : {"", "not json", "[1, 2]", "\"settings\"", "{\"audio\": "}) {
    std::string why;
    EXPECT_FALSE(engine::ParseSettings(bad, &why)) << bad;
    EXPECT_FALSE(why.empty()) << "refused without a reason: " << bad;
  }
}

// Puts settings through EncodeSettings and back through ParseSettings. The empty warning list
// matters as much as equality: a warning would mean the writer produced a value that the reader's
// own range or type checks reject.
TEST(SettingsFile, Written_ReadsBackTheSame) {
  Settings s;
  s.audio = {0.1f, 0.7f, 0.33f};
  s.speedUnit = SpeedUnit::MPH;
  s.fullscreen = true;
  s.windowWidth = 2560;
  s.windowHeight = 1080;
  s.graphics = {false, 0.5f};
  s.ribbonColour = RibbonColour::ColourBlindSafe;
  s.language = Language::Hindi;
  std::string text = engine::EncodeSettings(s);
  std::string why;
  std::vector<std::string> warnings;
  std::optional<Settings> back = engine::ParseSettings(text, &why, &warnings);
  ASSERT_TRUE(back) << why << "\n" << text;
  EXPECT_TRUE(warnings.empty());
  EXPECT_TRUE(*back == s) << text;
  // 0.1f widened to double is about 0.10000000149, so writing it that way would give a long tail
  // of digits. The comma in the searched text proves that the number ends right after 0.1.
  EXPECT_NE(text.find("\"master\": 0.1,"), std::string::npos) << "a volume should read as a person wrote it:\n"
                                                              << text;
}

// ---------------------------------------------------------------- the store across runs

class SettingsStoreTest : public testing_support::EngineTest {
 protected:
  // The flag is set first so that whatever the base SetUp builds can already see it.
  void SetUp() override {
    persistent = true;
    EngineTest::SetUp();
  }
  std::string FilePath() const { return dir + "/data/settings.json"; }
  // A file that cannot be opened gives an empty string rather than an error. ParseSettings refuses
  // empty text, so a missing settings file still fails the tests that parse what they read.
  std::string Read(const std::string& path) const {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  std::string Logged() const {
    std::string all;
    for (const std::string& t : log->texts()) all += t + "\n";
    return all;
  }
  // Matches on the start of the file name only, since the rest of a kept file's name is chosen by
  // the store. The data directory must exist, because this form of directory_iterator throws when
  // it does not.
  std::vector<std::string> Aside() const {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(dir + "/data"))
      if (e.path().filename().string().rfind("settings.json.damaged-", 0) == 0) out.push_back(e.path().string());
    return out;
  }
};

// No Step is called between the second Set and Restart, so the end of a frame cannot be what saves
// the last change: shutting the engine down has to write out anything still held back.
TEST_F(SettingsStoreTest, EverySetting_SurvivesARestart) {
  Settings s = eng->settings().values();
  s.audio.music = 0.4f;
  s.speedUnit = SpeedUnit::MPH;
  s.windowWidth = 1024;
  s.windowHeight = 768;
  s.graphics.shadows = false;
  s.ribbonColour = RibbonColour::ColourBlindSafe;
  s.language = Language::Hindi;
  eng->settings().Set(s);
  s.audio.effects = 0.6f;  // a second change at once: the store may hold it back, but not lose it
  eng->settings().Set(s);
  Restart();
  EXPECT_TRUE(eng->settings().values() == s) << Read(FilePath());
  EXPECT_FALSE(eng->prefs().HasKey("language")) << "settings belong in settings.json, not among the game's keys";
}

// Parses the file itself while the engine is still running, since values() would show the change
// even if nothing had been written.
TEST_F(SettingsStoreTest, Change_IsOnDiskByTheEndOfTheFrame) {
  Settings s = eng->settings().values();
  s.audio.master = 0.2f;
  eng->settings().Set(s);
  Step();
  std::string why;
  auto onDisk = engine::ParseSettings(Read(FilePath()), &why);
  ASSERT_TRUE(onDisk) << why;
  EXPECT_EQ(onDisk->audio.master, 0.2f);
}

TEST_F(SettingsStoreTest, DamagedFile_KeptAsideWithALogLine_DefaultsUsed) {
  // The engine goes away before the file is planted, so that its shutdown cannot write settings
  // over the test's bytes. The other tests that plant a file do the same.
  eng.reset();
  std::filesystem::create_directories(dir + "/data");
  // The stream is a temporary, so it is flushed and closed at the end of this statement, before
  // the engine starts and reads the file.
  std::ofstream(FilePath()) << "{\"audio\": {\"master\": 0.5";  // cut short
  Restart();
  EXPECT_TRUE(eng->settings().values() == Settings{});
  std::vector<std::string> aside = Aside();
  ASSERT_EQ(aside.size(), 1u) << "the damaged file should be kept for a person to look at";
  // The kept file must hold the original bytes, not a repaired or re-encoded version.
  EXPECT_EQ(Read(aside[0]), "{\"audio\": {\"master\": 0.5");
  EXPECT_TRUE(log->Contains("settings: " + FilePath() + " is damaged (not JSON); kept as " + aside[0] +
                            ", starting with defaults"))
      << Logged();
  // The next change writes a fresh file and leaves the kept one alone.
  Settings s;
  s.audio.master = 0.3f;
  eng->settings().Set(s);
  Restart();
  EXPECT_EQ(eng->settings().values().audio.master, 0.3f);
  // Still one kept file after another start: the file written by the change was readable, so
  // nothing more was set aside.
  EXPECT_EQ(Aside().size(), 1u);
}

TEST_F(SettingsStoreTest, BadValue_WarnsAndKeepsTheRest) {
  eng.reset();
  std::filesystem::create_directories(dir + "/data");
  std::ofstream(FilePath()) << R"({"audio": {"master": 7, "music": 0.5}, "language": "hi"})";
  Restart();
  EXPECT_EQ(eng->settings().values().audio.master, 1);
  EXPECT_EQ(eng->settings().values().audio.music, 0.5f);
  EXPECT_EQ(eng->settings().values().language, Language::Hindi);
  EXPECT_TRUE(Aside().empty()) << "a readable file with one bad value is not damaged";
  EXPECT_TRUE(log->Contains("settings: " + FilePath() + ": audio.master must be from 0 to 1; using the default"))
      << Logged();
}

TEST_F(SettingsStoreTest, UnreadableFile_IsNeverWrittenOver) {
  eng.reset();
  std::filesystem::create_directories(dir + "/data");
  // A FIFO exists at the path but has no contents to read. Opening one for reading in the ordinary
  // blocking way waits for a writer, so a store that did so would hang here instead of failing.
  ASSERT_EQ(mkfifo(FilePath().c_str(), 0600), 0);
  Restart();
  EXPECT_TRUE(eng->settings().held());
  Settings s;
  s.audio.master = 0.1f;
  eng->settings().Set(s);
  EXPECT_EQ(eng->settings().values().audio.master, 0.1f) << "the change still applies for this run";
  // A frame end and a shutdown are the two moments at which the store saves in the tests above, so
  // both are passed through before the path is examined.
  Step();
  eng.reset();
  struct stat st;
  ASSERT_EQ(stat(FilePath().c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode)) << "the unreadable file was replaced";
  // Puts an engine back so that the test does not end with eng null after the reset above.
  eng = std::make_unique<engine::Engine>(engine::EngineConfig{});
}

TEST_F(SettingsStoreTest, LeftoverTemporaryFile_RemovedAtStart) {
  eng.reset();
  std::filesystem::create_directories(dir + "/data");
  // The leftover is valid JSON with a language other than the default, so if the store took it for
  // the settings, the last check would see Hindi.
  std::ofstream(FilePath() + ".tmp-0123456789abcdef") << "{\"language\": \"hi\"}";
  Restart();
  EXPECT_FALSE(std::filesystem::exists(FilePath() + ".tmp-0123456789abcdef"));
  EXPECT_EQ(eng->settings().values().language, Language::English) << "a write that never finished is not the file";
}

}  // namespace
