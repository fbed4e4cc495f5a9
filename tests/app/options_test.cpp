/*
 * Tests the command line twice over: first by calling ParseOptions in this process, then by
 * running the built executable and reading its exit code and output. Tables hold the argument
 * lists that must be refused, and a few direct tests pin down accepted values and the way --help
 * ends parsing. Another test ties three lists together, so that the option table, the usage text
 * and the documentation name the same options. A new option therefore has to be added to all of
 * them.
 */
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <sstream>

#include "app/formats_doc.h"
#include "options.h"
#include "support/engine_fixture.h"
#include "support/run_command.h"

namespace {

// Puts a program name in front, as a real argv has one at index 0. The arguments are taken by
// value because argv needs writable characters, and those pointers are good only until this
// returns. No null pointer ends the array, so the parser has to go by the count.
bool Parse(std::vector<std::string> args, Options& o) {
  args.insert(args.begin(), "rickshaw");
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  return ParseOptions(static_cast<int>(argv.size()), argv.data(), o);
}

// Arguments without the program name, which Parse adds.
struct BadLine {
  const char* name;
  std::vector<std::string> args;
};

class BadCommandLines : public ::testing::TestWithParam<BadLine> {};

TEST_P(BadCommandLines, AreRefused) {
  Options o;
  EXPECT_FALSE(Parse(GetParam().args, o));
}

// Several number rows are texts that strtod would take in whole or in part: it reads "0x1p-4" as
// 0.0625, skips the space in " 0.1" and stops at the s of "0.1s". Others are valid numbers with
// impossible results: 10 seconds at a dt of 1e-300 would be 1e301 frames, far beyond a 64-bit
// count, and 4294967296 is one more than the largest 32-bit seed. The replay, record and benchmark
// rows are valid options that may not be combined.
INSTANTIATE_TEST_SUITE_P(
    Options, BadCommandLines,
    ::testing::Values(BadLine{"UnknownOption", {"--fly"}}, BadLine{"MissingValue", {"--headless", "--dt"}},
                      BadLine{"DtNan", {"--dt", "nan"}}, BadLine{"DtInfinite", {"--dt", "inf"}},
                      BadLine{"DtNegative", {"--dt", "-0.5"}}, BadLine{"DtZero", {"--dt", "0"}},
                      BadLine{"DtHex", {"--dt", "0x1p-4"}}, BadLine{"DtWithSpace", {"--dt", " 0.1"}},
                      BadLine{"DtTrailingText", {"--dt", "0.1s"}}, BadLine{"FramesBeyondRange", {"--frames", "1e30"}},
                      BadLine{"FramesBeyondInt64", {"--frames", "99999999999999999999"}},
                      BadLine{"FramesFraction", {"--frames", "2.5"}}, BadLine{"FramesZero", {"--frames", "0"}},
                      BadLine{"SecondsTooManyFrames", {"--seconds", "1e300"}},
                      BadLine{"SecondsAtTinyDt", {"--dt", "1e-300", "--seconds", "10"}},
                      BadLine{"SecondsNan", {"--seconds", "nan"}}, BadLine{"EmptyScreenshot", {"--screenshot", ""}},
                      BadLine{"EmptyDataDir", {"--data-dir", ""}}, BadLine{"EmptyScript", {"--script", ""}},
                      BadLine{"EmptyScene", {"--scene", ""}},
                      BadLine{"UnknownWayToFail", {"--autoplay-fail", "boredom"}}, BadLine{"EmptyRecord", {"--record", ""}},
                      BadLine{"SeedNegative", {"--seed", "-1"}}, BadLine{"SeedBeyond32Bits", {"--seed", "4294967296"}},
                      // A replay plays what its recording holds.
                      BadLine{"ReplayWithScene", {"--replay", "r", "--scene", "MainMenu"}},
                      BadLine{"ReplayWithSeed", {"--replay", "r", "--seed", "3"}},
                      BadLine{"ReplayWithAutoplay", {"--replay", "r", "--autoplay"}},
                      BadLine{"ReplayWhileRecording", {"--replay", "r", "--record", "s"}},
                      BadLine{"RecordAScenario", {"--record", "r", "--script", "s.scn"}},
                      BadLine{"BenchmarkAScenario", {"--benchmark", "--script", "s.scn"}},
                      BadLine{"BenchmarkForFrames", {"--benchmark", "--frames", "10"}},
                      BadLine{"ReplayFailingOnPurpose", {"--replay", "r", "--autoplay-fail", "time"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CommandLine, GoodValues_AreTakenExactly) {
  Options o;
  // Frames and seconds may be given together, and a leading plus sign is allowed in a number.
  ASSERT_TRUE(Parse({"--headless", "--dt", "0.02", "--frames", "12", "--seconds", "+1.5", "--data-dir", "d", "--scene",
                     "MainMenu", "--script", "s.scn", "--autoplay", "--screenshot", "x.png"},
                    o));
  EXPECT_TRUE(o.headless);
  EXPECT_DOUBLE_EQ(o.dt, 0.02);
  EXPECT_EQ(o.frames, 12);
  // Dereferenced without a check, which is fine here because --seconds was on the line.
  EXPECT_DOUBLE_EQ(*o.seconds, 1.5);
  EXPECT_EQ(o.dataDir, "d");
  EXPECT_EQ(o.scene, "MainMenu");
  EXPECT_EQ(o.script, "s.scn");
  EXPECT_TRUE(o.autoplay);
  EXPECT_EQ(o.screenshot, "x.png");
  Options r;
  ASSERT_TRUE(Parse({"--record", "run.rkr", "--seed", "4294967295", "--autoplay"}, r));
  EXPECT_EQ(r.record, "run.rkr");
  // The largest seed that fits in 32 bits; one more is refused in the table above.
  EXPECT_EQ(r.seed, 4294967295u);

  Options f;
  ASSERT_TRUE(Parse({"--headless", "--autoplay-fail", "time"}, f));
  EXPECT_TRUE(f.autoplay) << "failing on purpose is still the coded player";
  EXPECT_EQ(f.autoplayFail, "time");
}

TEST(CommandLine, HelpOrVersion_EndsTheParseAtOnce) {
  Options a, b;
  // The unknown --fly would be refused on its own, but parsing stops at --help and never gets to
  // it.
  EXPECT_TRUE(Parse({"--help", "--fly"}, a));
  EXPECT_TRUE(a.help);
  EXPECT_TRUE(Parse({"--version"}, b));
  EXPECT_TRUE(b.version);
}

// The option names in docs/FORMATS.md's command line.
std::set<std::string> DocumentedOptions() {
  std::set<std::string> out;
  // A letter must follow the two dashes, so a plain run of dashes in the text is not taken for an
  // option.
  std::regex option(R"(--[a-z][a-z-]*)");
  // The set folds an option mentioned on several lines into one. If the heading is renamed, the
  // block comes back empty and the comparison with the table fails, so the check cannot pass by
  // finding nothing.
  for (const std::string& line : testing_support::FormatsBlock("## Command line"))
    for (std::sregex_iterator it(line.begin(), line.end(), option), end; it != end; ++it) out.insert(it->str());
  return out;
}

TEST(CommandLine, Usage_ListsEveryOptionTheParserTakesAndTheDocsName) {
  std::ostringstream usage;
  PrintUsage(usage);
  std::set<std::string> parsed;
  for (const OptionEntry& e : OptionTable()) {
    parsed.insert(e.name);
    // The two leading spaces ask for the option's own entry in the list, not a mention in the
    // middle of a sentence.
    EXPECT_NE(usage.str().find(std::string("  ") + e.name), std::string::npos) << e.name << " is missing from --help";
  }
  // Comparing whole sets catches a difference in either direction: an undocumented option, or a
  // documented one that no longer exists.
  EXPECT_EQ(DocumentedOptions(), parsed) << "docs/FORMATS.md and the option table differ";
  for (const char* sub : {"rickshaw save new FILE", "rickshaw save show FILE"})
    EXPECT_NE(usage.str().find(sub), std::string::npos) << sub;
}

// ---------------------------------------------------------------- the executable

class Executable : public testing_support::EngineTest {
 protected:
  // Returns the exit code and replaces out with this run's output, so anything needed from an
  // earlier run must be copied first. The arguments pass through a shell, which is why paths are
  // quoted and an empty value is written as ''.
  int Run(const std::string& args) {
    return testing_support::RunCaptured(
        "ASAN_OPTIONS=detect_leaks=0 timeout 120 '" + std::string(RICKSHAW_BINARY) + "' " + args, dir + "/out.txt", out);
  }
  // Keeps the game's saved data inside the test's own folder.
  std::string Headless(const std::string& args) { return "--headless --data-dir '" + dir + "/data' " + args; }
  std::string out;
};

TEST_F(Executable, HelpAndVersion_PrintAndExitZero) {
  ASSERT_EQ(Run("--help"), 0) << out;
  EXPECT_NE(out.find("--headless"), std::string::npos) << out;
  EXPECT_EQ(out.find("unknown option"), std::string::npos) << out;
  ASSERT_EQ(Run("--version"), 0) << out;
  // Anchored at both ends, so the version line must be the entire output.
  EXPECT_TRUE(std::regex_search(out, std::regex(R"(^rickshaw \d+\.\d+\.\d+\n$)"))) << out;
}

struct ExitCase {
  const char* name;
  const char* args;  // after --headless --data-dir
  int rc;
};

class Exits : public Executable, public ::testing::WithParamInterface<ExitCase> {};

TEST_P(Exits, WithTheDocumentedCode) { EXPECT_EQ(Run(Headless(GetParam().args)), GetParam().rc) << out; }

// A refused command line exits with 2, and so does a script path that parses well but turns out to
// be a folder. Very long frames are legal: a dt of 1e20 is finite and above zero, so the game has
// to get through two such frames and exit with 0.
INSTANTIATE_TEST_SUITE_P(
    Runs, Exits,
    ::testing::Values(ExitCase{"NanDelta", "--dt nan", 2}, ExitCase{"HugeFrameCount", "--frames 1e30", 2},
                      ExitCase{"EmptyScreenshot", "--screenshot ''", 2}, ExitCase{"ScriptIsAFolder", "--script .", 2},
                      ExitCase{"LongFrames", "--scene MainMenu --dt 5 --frames 3", 0},
                      ExitCase{"AbsurdFrames", "--scene MainMenu --dt 1e20 --frames 2", 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Executable, EmptyDataDir_IsRefusedNotReplacedByTheDefault) {
  // Headless() would add a data folder of its own, so the arguments are spelled out here.
  EXPECT_EQ(Run("--headless --data-dir '' --frames 1"), 2) << out;
  EXPECT_NE(out.find("--data-dir"), std::string::npos) << out;
}

}  // namespace
