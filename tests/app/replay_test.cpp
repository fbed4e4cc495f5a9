/*
 * Records runs of the game and plays them back, checking that a replay gives the same log and that
 * altered recordings are noticed. GameRun does this inside the test process, for one whole level
 * played by the autoplayer. ReplayCommand does it with the built executable: Record makes a short
 * menu run and keeps its lines, a test changes a copy, Write saves that copy, and a second run
 * replays it. Exit code 0 means the replay held, 1 that it went differently, and 2 that it was
 * refused.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>

#include "game_setup.h"
#include "headless/autoplay.h"
#include "headless/headless_runner.h"
#include "headless/scenario.h"
#include "options.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/replay/replayer.h"
#include "run_recording.h"
#include "support/run_command.h"
#include "support/temp_dir.h"

namespace {

using testing_support::TempDir;

// The log as standard output carries it.
std::string Printed(const engine::LogCapture& log) {
  // Only warnings and errors get a prefix; other entries are their bare text.
  std::string out;
  for (const engine::LogEntry& e : log.entries())
    out += std::string(e.level == engine::LogLevel::Warning ? "Warning: "
                       : e.level == engine::LogLevel::Error ? "Error: "
                                                            : "") +
           e.text + "\n";
  return out;
}

// One run of the game as the headless runner makes it, in this process.
struct GameRun {
  explicit GameRun(Options o) : options(std::move(o)) {}
  int Play(const std::function<int(engine::Engine&, RunRecording&)>& body) {
    // Begin comes first and is handed the options before the data folder is read from them; the
    // replaying run names no folder itself.
    if (!recording.Begin(options, "headless")) return 2;
    engine::EngineConfig cfg;
    cfg.dataDir = options.dataDir;
    engine::Engine e(cfg);
    // Declared after the engine and so destroyed before it: the recording lets go while the engine
    // still exists.
    RunRecording::Attached attached = recording.Attach(e);
    game::Setup(e, options, recording.Clock(e));
    std::unique_ptr<headless::Scenario> none;
    if (!headless::Prepare(options, e, none)) return 2;
    int rc = body(e, recording);
    // Taken while the engine is still alive, so messages from its shutdown are not part of the
    // comparison. If an earlier step returns 2, printed stays empty.
    printed = Printed(log);
    return rc;
  }
  Options options;
  RunRecording recording;
  engine::LogCapture log;
  std::string printed;
};

TEST(Replay, RecordedLevel_ReplaysToTheSameLogByteForByte) {
  TempDir tmp;
  Options o;
  o.headless = o.offline = true;
  o.dataDir = tmp.File("data");
  o.record = tmp.File("level.rkr");
  GameRun recorded(o);
  std::ostringstream player;
  ASSERT_EQ(recorded.Play([&](engine::Engine& e, RunRecording& r) {
    headless::AutoplaySettings one;
    // One level is enough to bring clicks, steering and requests into the recording.
    one.levels = 1;
    return r.End(headless::Autoplay(e, o.dt, player, one).Run());
  }), 0) << player.str();
  // Two runs that both failed early could have equal logs, so the level must really have been
  // completed before the comparison means anything.
  ASSERT_NE(recorded.printed.find("Level1_Completed"), std::string::npos) << recorded.printed;

  // The recorder object still exists at this point, so End must already have written out the whole
  // file, its last line included.
  std::ifstream file(o.record);
  std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  for (const char* kind : {"[\"click\"", "[\"axis\"", "[\"http\"", "[\"hash\"", "[\"end\""})
    EXPECT_NE(text.find(kind), std::string::npos) << "the level's recording has no " << kind << " line";

  // No scene, seed or data folder is given: whatever the replay needs has to come from the
  // recording.
  Options r;
  r.headless = true;
  r.replay = o.record;
  GameRun replayed(r);
  ASSERT_EQ(replayed.Play([](engine::Engine&, RunRecording& rec) {
    // Each Step plays a piece of the recording, and the loop ends when it returns false; End then
    // gives the verdict as the exit code.
    while (rec.replayer()->Step()) {
    }
    return rec.End(0);
  }), 0);
  EXPECT_EQ(replayed.printed, recorded.printed);
}

// ---------------------------------------------------------------- the command line

class ReplayCommand : public ::testing::Test {
 public:
  // Returns the exit code and overwrites out. The members are public because the edit functions in
  // the table below are not part of the class and still call FrameLine.
  int Run(const std::string& args) {
    return testing_support::RunCaptured(
        "ASAN_OPTIONS=detect_leaks=0 timeout 300 '" + std::string(RICKSHAW_BINARY) + "' " + args, tmp.File("out.txt"),
        out);
  }
  // A short run in the main menu, nobody at the controls.
  void Record() {
    std::string script = tmp.File("menu.jsonl");
    // A failed assertion in a helper like this leaves only the helper, and the calling test goes
    // on with whatever lines were read.
    ASSERT_EQ(Run("--headless --offline --scene MainMenu --frames 150 --data-dir '" + tmp.File("data") +
                  "' --record '" + script + "'"),
              0)
        << out;
    std::ifstream in(script);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    // One line for each of the 150 frames and at least one besides.
    ASSERT_GT(lines.size(), 150u);
  }
  void Write(const std::vector<std::string>& l) {
    std::ofstream f(tmp.File("edited.jsonl"));
    for (const std::string& s : l) f << s << "\n";
  }
  // Index of the line that starts frame n (1-based).
  size_t FrameLine(int n) {
    // Searches the recording as it was made, not the edited copy, so an index is right only until
    // the copy gains or loses a line before it. With fewer than n frames the result is one past
    // the last line, which must not be used to read one.
    int seen = 0;
    for (size_t i = 0; i < lines.size(); ++i)
      if (lines[i].rfind("[\"frame\"", 0) == 0 && ++seen == n) return i;
    return lines.size();
  }
  TempDir tmp;
  std::vector<std::string> lines;
  std::string out;
};

TEST_F(ReplayCommand, Unchanged_PlaysBackWithExitZeroAndTheSameLog) {
  Record();
  // Copied because the next Run replaces out.
  std::string recordedLog = out;
  ASSERT_EQ(Run("--headless --replay '" + tmp.File("menu.jsonl") + "'"), 0) << out;
  ASSERT_NE(recordedLog.find("Loaded scene MainMenu"), std::string::npos) << recordedLog;
  // Its verdict goes to standard error, which this captures too.
  EXPECT_EQ(std::regex_replace(out, std::regex("replay: .*\n"), ""), recordedLog);
}

// A named change to the recorded lines, with the exit code and a piece of the message it must lead
// to.
struct Edit {
  const char* name;
  void (*apply)(ReplayCommand& t, std::vector<std::string>& l);
  int rc;
  const char* says;  // on standard error
};

class EditedRecordings : public ReplayCommand, public ::testing::WithParamInterface<Edit> {};

TEST_P(EditedRecordings, ExitAsTheyMust) {
  Record();
  // The change is made to a copy, which leaves lines intact for FrameLine to search.
  std::vector<std::string> l = lines;
  GetParam().apply(*this, l);
  Write(l);
  EXPECT_EQ(Run("--headless --replay '" + tmp.File("edited.jsonl") + "'"), GetParam().rc) << out;
  EXPECT_NE(out.find(GetParam().says), std::string::npos) << out;
}

// A changed input makes the replay differ and gives 1, while a file that is no recording, or one
// that names a path outside its folder, is refused with 2. A missing last line is only reported:
// everything before it still plays, so the exit code stays 0.
INSTANTIATE_TEST_SUITE_P(
    Table, EditedRecordings,
    ::testing::Values(
        Edit{"InputAdded",
             [](ReplayCommand& t, std::vector<std::string>& l) {
               l.insert(l.begin() + static_cast<long>(t.FrameLine(30)), "[\"axis\",\"Vertical\",1.0]");
             },
             1, "input"},
        Edit{"ClickOnSomethingNotThere",
             [](ReplayCommand& t, std::vector<std::string>& l) {
               // Inserted just ahead of the line that starts frame 40, so the click belongs to
               // that frame and the message must name it.
               l.insert(l.begin() + static_cast<long>(t.FrameLine(40)), "[\"click\",\"Canvas/Nowhere\"]");
             },
             1, "frame 40: no object Canvas/Nowhere"},
        Edit{"EndCutOff", [](ReplayCommand&, std::vector<std::string>& l) { l.pop_back(); }, 0,
             "did not end cleanly"},
        Edit{"NotARecording", [](ReplayCommand&, std::vector<std::string>& l) { l = {"hello"}; }, 2, "not JSON"},
        Edit{"FileOutsideItsFolder",
             [](ReplayCommand&, std::vector<std::string>& l) {
               l.insert(l.begin() + 1, "[\"file\",\"../escaped.txt\",\"aGk=\"]");
             },
             2, "not a plain relative name"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ReplayCommand, LongerFrame_IsCaughtAtTheFirstCheckAfterIt) {
  Record();
  std::vector<std::string> l = lines;
  // Only the length of frame 70 changes; the inputs around it stay as recorded, so the mismatch
  // has to be found in the game's state.
  l[FrameLine(70)] = "[\"frame\",0.05]";
  Write(l);
  ASSERT_EQ(Run("--headless --replay '" + tmp.File("edited.jsonl") + "'"), 1) << out;
  std::smatch m;
  ASSERT_TRUE(std::regex_search(out, m, std::regex(R"(after frame (\d+) \(.*\): (.*)\n)"))) << out;
  int frame = std::stoi(m[1]);
  // Nothing differs before frame 70, so an earlier report would be a false alarm. With a check
  // about every 60 frames, the first one after the change falls no later than frame 131.
  EXPECT_GE(frame, 70);
  EXPECT_LE(frame, 70 + 61) << "the state is compared once a second";
  EXPECT_NE(m[2].str().find("time"), std::string::npos) << m[2];
}

TEST_F(ReplayCommand, ReplayNeverPlaysOverAFolderWithData) {
  Record();
  // The recording run has already filled this folder, so replaying into it must be refused, while
  // a folder that does not exist yet is accepted below.
  EXPECT_EQ(Run("--headless --replay '" + tmp.File("menu.jsonl") + "' --data-dir '" + tmp.File("data") + "'"), 2)
      << out;
  EXPECT_NE(out.find("is not empty"), std::string::npos) << out;
  EXPECT_EQ(Run("--headless --replay '" + tmp.File("menu.jsonl") + "' --data-dir '" + tmp.File("fresh") + "'"), 0)
      << out;
  EXPECT_TRUE(std::filesystem::exists(tmp.File("fresh/install_id"))) << "the replay ran in the folder it was given";
}

}  // namespace
