/*
 * Runs short scripts against a live engine and checks the number that comes back: 0 when the
 * expectations held, 1 when a line failed at run time, 2 when the text was refused before running.
 * A probe component records what reached it, and the scripts read those records back through its
 * described fields. The fixture writes one scene with an object per feature, and Play parses the
 * text, validates its loads and only then runs it. The engine lives as long as the test, so a
 * second Play goes on with the scene the first one left. Tables drive the command, bad-file and
 * `set` tests, and two more tests hold the command list against the table and the documentation.
 */
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <sstream>

#include "app/formats_doc.h"
#include "headless/scenario.h"
#include "platform/core/network_activity.h"
#include "platform/input/virtual_input.h"
#include "platform/core/type_builder.h"
#include "support/engine_fixture.h"

using namespace engine;
using headless::Scenario;
using testing_support::EngineTest;

namespace {

// Scripts spell these values by the names given in RK_ENUM below: `set P#ScenarioProbe mood Busy`
// stores 1, and a name outside the list, such as Sleepy, fails the run.
enum class ProbeMood { Calm = 0, Busy = 1 };

}  // namespace

RK_ENUM(ProbeMood, {{"Calm", 0}, {"Busy", 1}})

namespace {

// A record nested in the probe, so that scripts can address part of a field: `record.weight` for a
// member, `record.values[1]` for one list element.
struct ProbeRecord {
  RK_RECORD(ProbeRecord)
  std::vector<int> values;
  float weight = 0;
};
void ProbeRecord::Describe(TypeBuilder<ProbeRecord>& b) {
  b.Field("values", &ProbeRecord::values).Field("weight", &ProbeRecord::weight);
}

// Fields of every kind a scenario writes and reads, and operations that tell
// which overload a call reached.
class ScenarioProbe : public Behaviour {
 public:
  RK_COMPONENT(ScenarioProbe, Behaviour)
  int count = 0;
  // Written by two routes, `set` and TakeFloat. A test that expects a value from one must not let
  // the other run in between.
  float level = 0;
  bool flag = false;
  std::string label;
  ProbeMood mood = ProbeMood::Calm;
  Vec3 offset;
  Ref<GameObject> target;
  // Its parts are reached by a dotted path; a part that does not exist, such as `record.height`,
  // is reported when the line runs.
  ProbeRecord record;

  std::string took;  // "int 5", or "float" with the value in `level`
  // Loading the scene already counts one enable, so a script that switches the probe off and on
  // again reads 2. `disables` is not described below, which leaves it to C++ to read.
  int enables = 0, disables = 0;
  float horizontal = 0;  // the raw axis as of the last frame
  bool horn = false;     // the button went down in the last frame
  // Starts true so that `focus false` has something to change.
  bool focused = true;
  void TakeInt(int v) { took = "int " + std::to_string(v); }
  // The number goes to `level` and not into the text, so a script can compare it with a tolerance.
  void TakeFloat(float v) {
    took = "float";
    level = v;
  }
  void OnEnable() override { ++enables; }
  void OnDisable() override { ++disables; }
  // Input is sampled once per frame, so a script has to step after `axis` or `press` before it can
  // expect the result. Both values are overwritten by the next frame: `horn` is true only if the
  // last frame run was the one in which the button went down.
  void OnFrame() override {
    horizontal = Engine::Current().input().GetAxisRaw("Horizontal");
    horn = Engine::Current().input().GetButtonDown("Horn");
  }
  void OnFocus(bool f) override { focused = f; }
  // Gives the counter to ReadOnly, which makes `enables` readable by `expect field` while `set` on
  // it fails.
  int enablesSoFar() const { return enables; }
};
RK_REGISTER(ScenarioProbe)
void ScenarioProbe::Describe(TypeBuilder<ScenarioProbe>& b) {
  // The strings here are the field names scripts use. Renaming one breaks the scripts below at run
  // time, not at compile time.
  b.Field("count", &ScenarioProbe::count)
      .Field("level", &ScenarioProbe::level)
      .Field("flag", &ScenarioProbe::flag)
      .Field("label", &ScenarioProbe::label)
      .Field("mood", &ScenarioProbe::mood)
      .Field("offset", &ScenarioProbe::offset)
      .Field("target", &ScenarioProbe::target)
      .Field("record", &ScenarioProbe::record)
      .Field("took", &ScenarioProbe::took)
      .Field("horizontal", &ScenarioProbe::horizontal)
      .Field("horn", &ScenarioProbe::horn)
      .Field("focused", &ScenarioProbe::focused)
      .ReadOnly("enables", &ScenarioProbe::enablesSoFar);
  // Both operations share one name, and the argument in the script decides between them: 5 reaches
  // TakeInt, while 2.5, or a whole number too large for int such as 3000000000, reaches TakeFloat.
  b.OpOverload<int>("Take", &ScenarioProbe::TakeInt).OpOverload<float>("Take", &ScenarioProbe::TakeFloat);
}

// One transition with duration 0 and a threshold of 0.5: with Speed at 1 a single step is enough
// to go from Idle to Walk. OnGround and Pose have defaults that differ from false and 0, so
// reading them back proves the defaults were loaded. Jump has none and reads false until it is
// triggered.
constexpr const char* kController = R"({
  "parameters": [{"name": "Speed", "type": "Float"}, {"name": "Jump", "type": "Trigger"},
                 {"name": "OnGround", "type": "Bool", "default": true}, {"name": "Pose", "type": "Int", "default": 3}],
  "defaultState": "Idle",
  "states": [{"name": "Idle"}, {"name": "Walk", "length": 1}],
  "transitions": [{"from": "Idle", "to": "Walk", "duration": 0,
                   "conditions": [{"parameter": "Speed", "mode": "Greater", "threshold": 0.5}]}]
})";

// Gives each test a folder with the probe scene in it. The scene is only written here; a script
// has to load it.
class ScenarioTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // Written before the scene because the returned path is spliced into the scene text as the
    // Animator's controller.
    std::string controller = WriteFile("probe.animator.json", kController);
    // The objects are arranged so that outcomes can be told apart: Press calls Take with 7, a
    // number no other script passes; Group starts at alpha 0.5 and not interactable; Body has
    // gravity off and stands at x = 10, so that its path depends on velocity alone. Scripts
    // address objects by name, while the button's target uses the id, so id 1 must stay with the
    // probe.
    WriteFile("probe.json", R"({"scene": "Probe", "objects": [
      {"id": 1, "name": "P", "components": [{"type": "ScenarioProbe"}, {"type": "BoxCollider"},
                                            {"type": "Text", "fields": {"text": "hi"}}]},
      {"id": 2, "name": "Other"},
      {"id": 3, "name": "Press", "components": [{"type": "Button", "fields": {"onClick": [
        {"target": 1, "component": "ScenarioProbe", "method": "Take", "arg": 7}]}}]},
      {"id": 4, "name": "Slide", "components": [{"type": "Slider", "fields": {"maxValue": 10, "value": 4}}]},
      {"id": 5, "name": "Group", "components": [{"type": "CanvasGroup", "fields": {"alpha": 0.5, "interactable": false}}]},
      {"id": 6, "name": "Body", "position": [10, 0, 0], "components": [{"type": "Rigidbody", "fields": {"useGravity": false}},
                                               {"type": "SphereCollider"}]},
      {"id": 7, "name": "Walker", "components": [{"type": "Animator", "fields": {
        "controller": {"asset": ")" + controller + R"("}}}]}]})");
  }

  // Parses and runs `text` as a scenario file in the test's folder: 2 for a bad file.
  int Play(const std::string& text) {
    // Both streams are emptied so that a test calling Play twice searches only the messages of the
    // last run.
    errors.str("");
    output.str("");
    // "t.scn" is just the name that messages carry, as in "t.scn:2: "; no such file is written.
    // Complaints about the text go to `errors`, while failures during the run go to `output`.
    std::unique_ptr<Scenario> s = Scenario::ParseText(text, "t.scn", dir, errors);
    // Loads are checked against the engine before Run starts, so a bad one gives 2 like a syntax
    // error and no line takes effect.
    if (!s || !s->ValidateLoads(*eng, errors)) return 2;
    return s->Run(*eng, *log, output);
  }
  std::string Probe(const std::string& lines) { return "load probe.json\n" + lines; }

  std::ostringstream errors, output;
};

// ---------------------------------------------------------------- every command acts

struct CommandCase {
  // Becomes part of the test's name, so it must be unique in the table and made of letters, digits
  // or underscores.
  const char* name;
  // Has to match the name in CommandShapes exactly, with the "expect " prefix where there is one,
  // because the coverage test below compares the two.
  const char* command;  // the command the row is about
  const char* script;   // after `load probe.json`
  int rc;
};

class Commands : public ScenarioTest, public ::testing::WithParamInterface<CommandCase> {};

TEST_P(Commands, EachCommand_DoesWhatItSays) {
  // Both streams are printed on failure: a result of 2 is explained in `errors`, a result of 1 in
  // `output`.
  EXPECT_EQ(Play(Probe(GetParam().script)), GetParam().rc) << errors.str() << output.str();
}

// Each command with an expectation that holds only if it acted (rc 0), and
// each expectation once failing (rc 1): a command that falls through as a
// silent pass fails its row.
const CommandCase kCommandCases[] = {
    {"PrefsInt", "prefs-int", "prefs-int coins 12\nexpect prefs coins 12", 0},
    {"PrefsFloat", "prefs-float", "prefs-float volume 0.5\nexpect prefs volume 0.5", 0},
    {"PrefsString", "prefs-string", "prefs-string name \"Raju\"\nexpect prefs name \"Raju\"", 0},
    {"Load", "load", "expect scene Probe", 0},
    {"Dt", "dt",
     "set Body#Rigidbody velocity [0, 0, 5]\ndt 0.1\nstep 1\nexpect field Body#Transform position [10, 0, 0.5] 0.01", 0},
    {"Step", "step", "call Walker#Animator SetFloat \"Speed\" 1\nstep 1\nexpect field Walker#Animator currentState \"Walk\"", 0},
    {"Run", "run", "call Walker#Animator SetFloat \"Speed\" 1\nrun 0.01\nexpect field Walker#Animator currentState \"Walk\"", 0},
    {"CallPicksInt", "call", "call P#ScenarioProbe Take 5\nexpect field P#ScenarioProbe took \"int 5\"", 0},
    {"CallPicksFloat", "call",
     "call P#ScenarioProbe Take 2.5\nexpect field P#ScenarioProbe took \"float\"\nexpect field P#ScenarioProbe level 2.5", 0},
    {"CallUnknownOperation", "call", "call P#ScenarioProbe Missing", 1},
    {"Click", "click", "click Press\nexpect field P#ScenarioProbe took \"int 7\"", 0},
    {"Axis", "axis", "axis Horizontal 0.5\nstep 1\nexpect field P#ScenarioProbe horizontal 0.5", 0},
    {"Press", "press", "press Horn\nstep 1\nexpect field P#ScenarioProbe horn true", 0},
    {"Focus", "focus", "step 1\nfocus false\nexpect field P#ScenarioProbe focused false", 0},
    {"ExpectLog", "expect log", "expect log \"Loaded scene Probe at 0.00 s\"", 0},
    {"ExpectLogMissing", "expect log", "expect log \"never written\"", 1},
    {"ExpectNolog", "expect nolog", "expect nolog \"Loaded scene Probe at 0.00 s\"", 1},
    {"ExpectActive", "expect active", "expect active P false", 1},
    {"ExpectExists", "expect exists", "expect exists Nobody true", 1},
    {"ExpectText", "expect text", "expect text P \"hi\"\nexpect text P \"ho\"", 1},
    {"ExpectField", "expect field", "expect field P#ScenarioProbe count 1", 1},
    {"ExpectValue", "expect value", "expect value Slide 4\nexpect value Slide 5", 1},
    {"ExpectAlpha", "expect alpha", "expect alpha Group 0.5\nexpect alpha Group 0.4 0.05", 1},
    {"ExpectInteractable", "expect interactable", "expect interactable Group false\nexpect interactable Group true", 1},
    {"ExpectPrefs", "expect prefs", "expect prefs unset 0\nexpect prefs unset \"\"\nexpect prefs unset 1", 1},
    {"ExpectTimescale", "expect timescale", "expect timescale 1\nexpect timescale 0", 1},
    {"ExpectScene", "expect scene", "expect scene Elsewhere", 1},
    {"Set", "set", "set P#ScenarioProbe count 4\nexpect field P#ScenarioProbe count 4", 0},
    {"NetworkIdle", "network-idle",
     "call Walker#Animator SetFloat \"Speed\" 1\nnetwork-idle 5\nexpect field Walker#Animator currentState \"Walk\"", 0},
};

// The rows are read when the tests are registered, so kCommandCases has to be defined above this
// line.
INSTANTIATE_TEST_SUITE_P(Language, Commands, ::testing::ValuesIn(kCommandCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Guards against a command being added to the language without a test. It checks only that a row
// names the command, so the row's script still has to be one that fails when the command does
// nothing.
TEST(ScenarioLanguage, EveryListedCommand_HasAHandlerAndARowAbove) {
  std::set<std::string> covered;
  for (const CommandCase& c : kCommandCases) covered.insert(c.command);
  std::set<std::string> names;
  for (const headless::CommandShape& s : headless::CommandShapes()) {
    EXPECT_NE(s.run, nullptr) << s.name << " has no handler";
    // insert reports false in `second` for a name already in the set, which is how a duplicate
    // shows.
    EXPECT_TRUE(names.insert(s.name).second) << s.name << " is listed twice";
    EXPECT_TRUE(covered.count(s.name)) << s.name << " has no row in kCommandCases";
  }
}

// The language as docs/FORMATS.md lists it, command by command.
TEST(ScenarioLanguage, TheDocumentedCommands_AreExactlyTheListedOnes) {
  std::set<std::string> documented;
  // Matches a command name at the start of the usage or after "| ", with an optional "expect "
  // before it, and stops at a space or the end. "expect log" is thus kept as one name. A lowercase
  // word after "| " counts as a command too, so choices for an argument cannot be written with
  // that separator.
  std::regex alternative(R"((?:^|\| )((?:expect )?[a-z][a-z-]*)(?= |$))");
  for (const std::string& line : testing_support::FormatsBlock("## Scenario files")) {
    // A line without the wide gap is taken whole, since find then returns npos.
    std::string usage = line.substr(0, line.find("   "));  // usage, then the description after a wide gap
    for (std::sregex_iterator it(usage.begin(), usage.end(), alternative), end; it != end; ++it)
      documented.insert((*it)[1]);
  }
  std::set<std::string> listed;
  for (const headless::CommandShape& s : headless::CommandShapes()) listed.insert(s.name);
  // Comparing whole sets catches both directions: a command nobody documented and a documented one
  // that does not exist.
  EXPECT_EQ(documented, listed);
}

// ---------------------------------------------------------------- bad files

struct BadCase {
  const char* name;
  const char* line;
};

class BadFiles : public ScenarioTest, public ::testing::WithParamInterface<BadCase> {};

TEST_P(BadFiles, ALineThatCannotRun_RejectsTheWholeFile) {
  // The result must be 2, not 1: these mistakes can be seen in the text alone, without looking at
  // an object's fields.
  EXPECT_EQ(Play(std::string("load probe.json\n") + GetParam().line + "\n"), 2) << output.str();
  EXPECT_NE(errors.str().find("t.scn:2: "), std::string::npos) << "the message names the line: " << errors.str();
  EXPECT_EQ(eng->frameCount(), 0) << "nothing runs before the whole file is checked";
}

// The numeric rows sit outside the type they name: 99999999999 is above the int32 limit of
// 2147483647, 99999999999999999999 is above the int64 limit of about 9.2e18, and 1e39 is above the
// float limit of about 3.4e38. The words nan and inf and the form 0x10 are accepted by strtod, so
// a parser relying on it alone would let them in.
INSTANTIATE_TEST_SUITE_P(
    Lines, BadFiles,
    ::testing::Values(BadCase{"UnknownCommand", "frobnicate"}, BadCase{"TooFewArguments", "expect field P#ScenarioProbe"},
                      BadCase{"DtNan", "dt nan"}, BadCase{"DtInfinite", "dt inf"}, BadCase{"DtNegative", "dt -0.1"},
                      BadCase{"DtZero", "dt 0"}, BadCase{"DtHex", "dt 0x10"},
                      BadCase{"StepBeyondInt64", "step 99999999999999999999"}, BadCase{"StepFraction", "step 1.5"},
                      BadCase{"StepNegative", "step -1"}, BadCase{"RunTooManyFrames", "run 1e300"},
                      BadCase{"RunNegative", "run -1"}, BadCase{"PrefsIntBeyondInt32", "prefs-int coins 99999999999"},
                      BadCase{"PrefsFloatBeyondFloat", "prefs-float volume 1e39"},
                      BadCase{"AxisBeyondFloat", "axis Horizontal 1e39"},
                      BadCase{"ExpectPrefsNeitherNumberNorText", "expect prefs coins many"},
                      BadCase{"NegativeTolerance", "expect value Slide 4 -1"},
                      BadCase{"SetWithoutType", "set P count 1"}, BadCase{"SetBadVector", "set P#ScenarioProbe offset [1, x, 2]"},
                      BadCase{"NetworkIdleNegative", "network-idle -1"}),
    [](const auto& info) { return std::string(info.param.name); });

// Parse takes a path, where ParseText takes the text itself. The test's own folder serves as the
// path, and the answer is a null scenario with the reason in `errors`.
TEST_F(ScenarioTest, ScriptThatIsAFolder_IsABadFile) {
  EXPECT_EQ(Scenario::Parse(dir, errors), nullptr);
  EXPECT_NE(errors.str().find("a folder"), std::string::npos) << errors.str();
}

// Work that grew with the length of a frame would not finish here, so a regression shows as a hang
// and not as a failed expectation. The last line also checks that the probe was enabled just once.
TEST_F(ScenarioTest, AFrameOfAbsurdLength_Returns) {
  EXPECT_EQ(Play(Probe("dt 1e20\nstep 2\nexpect field P#ScenarioProbe enables 1")), 0) << output.str();
  EXPECT_EQ(eng->frameCount(), 2);
}

// A whole number picks an int parameter only where it fits one.
TEST_F(ScenarioTest, Call_WholeNumberBeyondInt_PicksTheFloatOverload) {
  // 1e19 is beyond int64 as well as int, while 3000000000 fits int64 but not int. Floats near 1e19
  // are about 1.1e12 apart and near 3e9 they are 256 apart, so the tolerances of 1e13 and 1e3
  // allow a few steps of rounding. The second call is told by `level` alone: had the int overload
  // run, it would still hold 1e19.
  EXPECT_EQ(Play(Probe("call P#ScenarioProbe Take 10000000000000000000\n"
                       "expect field P#ScenarioProbe took \"float\"\n"
                       "expect field P#ScenarioProbe level 1e19 1e13\n"
                       "call P#ScenarioProbe Take 3000000000\n"
                       "expect field P#ScenarioProbe level 3e9 1e3")),
            0)
      << output.str();
}

// ---------------------------------------------------------------- set

struct SetCase {
  const char* name;
  const char* script;  // after `load probe.json`
  int rc;
  // For a row that fails, this pins down the reason, so that it cannot pass by failing over
  // something else.
  const char* says;  // part of the output, for failures
};

class Set : public ScenarioTest, public ::testing::WithParamInterface<SetCase> {};

TEST_P(Set, WritesAFieldAsSceneDataWould) {
  EXPECT_EQ(Play(Probe(GetParam().script)), GetParam().rc) << errors.str() << output.str();
  // Searched in `output`, because a `set` that parses but does not fit its field is found out only
  // during the run.
  EXPECT_NE(output.str().find(GetParam().says), std::string::npos) << output.str();
}

// The failing rows give 1 where similar mistakes in BadFiles give 2. Here the text is well formed,
// and only the target decides: 99999999999 is a number, but `count` is an int. The Null row
// assigns @Other first so that null is a real change, and ListElement fills the list before
// writing element 1, then reads element 0 to show that its neighbour was left alone.
INSTANTIATE_TEST_SUITE_P(
    Values, Set,
    ::testing::Values(
        SetCase{"Float", "set P#ScenarioProbe level 2.5\nexpect field P#ScenarioProbe level 2.5", 0, ""},
        SetCase{"Bool", "set P#ScenarioProbe flag true\nexpect field P#ScenarioProbe flag true", 0, ""},
        SetCase{"Text", "set P#ScenarioProbe label \"a b\"\nexpect field P#ScenarioProbe label \"a b\"", 0, ""},
        SetCase{"Enumerator", "set P#ScenarioProbe mood Busy\nexpect field P#ScenarioProbe mood Busy", 0, ""},
        SetCase{"Vector", "set P#ScenarioProbe offset [1, 2, 3]\nexpect field P#ScenarioProbe offset [1, 2, 3]", 0, ""},
        SetCase{"Reference", "set P#ScenarioProbe target @Other\nexpect field P#ScenarioProbe target @Other", 0, ""},
        SetCase{"Null", "set P#ScenarioProbe target @Other\nset P#ScenarioProbe target null\n"
                        "expect field P#ScenarioProbe target null", 0, ""},
        SetCase{"RecordPart", "set P#ScenarioProbe record.weight 3\nexpect field P#ScenarioProbe record.weight 3", 0, ""},
        SetCase{"ListElement", "set P#ScenarioProbe record.values [1, 2]\nset P#ScenarioProbe record.values[1] 9\n"
                               "expect field P#ScenarioProbe record.values[1] 9\nexpect field P#ScenarioProbe record.values[0] 1",
                0, ""},
        SetCase{"PlatformField", "set Slide#Slider value 7\nexpect value Slide 7", 0, ""},
        SetCase{"WrongKind", "set P#ScenarioProbe count \"four\"", 1, "expected an integer"},
        SetCase{"IntOutOfRange", "set P#ScenarioProbe count 99999999999", 1, "expected an integer"},
        SetCase{"UnknownEnumerator", "set P#ScenarioProbe mood Sleepy", 1, "unknown enumerator"},
        SetCase{"UnknownField", "set P#ScenarioProbe nothing 1", 1, "ScenarioProbe has no field nothing"},
        SetCase{"MissingPart", "set P#ScenarioProbe record.height 1", 1, "no field height"},
        SetCase{"ReadOnly", "set P#ScenarioProbe enables 3", 1, "ScenarioProbe.enables is only read back"},
        SetCase{"MissingReference", "set P#ScenarioProbe target @Nobody", 1, "no object at Nobody"},
        SetCase{"MissingObject", "set Nobody#ScenarioProbe count 1", 1, "no object at Nobody"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- enabled

TEST_F(ScenarioTest, Enabled_ReadBackOnEveryComponentAndWrittenOnBehaviours) {
  // The count of 2 is one OnEnable from the load and one from switching the probe back on. Setting
  // the field therefore has to go through the enable callbacks and not merely store a flag.
  ASSERT_EQ(Play(Probe("expect field P#Transform enabled true\n"
                       "expect field P#BoxCollider enabled true\n"
                       "expect field P#ScenarioProbe enabled true\n"
                       "set P#ScenarioProbe enabled false\n"
                       "expect field P#ScenarioProbe enabled false\n"
                       "set P#ScenarioProbe enabled true\n"
                       "expect field P#ScenarioProbe enables 2")),
            0)
      << output.str();
  EXPECT_EQ(Get<ScenarioProbe>("P")->disables, 1) << "switching it off ran its OnDisable";
}

TEST_F(ScenarioTest, Enabled_OnAComponentThatCannotBeDisabled_FailsTheRun) {
  // The result is 1, not 2, because the line itself is valid and it is the Transform that refuses
  // it.
  EXPECT_EQ(Play(Probe("set P#Transform enabled false")), 1);
  EXPECT_NE(output.str().find("cannot be disabled"), std::string::npos) << output.str();
}

// The field counts as writable on every component type, Transform included. The refusal tested
// above thus comes from the write itself and not from the readOnly flag.
TEST(Registry, EveryComponentType_ReadsBackEnabled) {
  for (const TypeInfo* t : Registry::All()) {
    if (!t->isComponent) continue;
    const FieldInfo* f = t->FindField("enabled");
    // Has to be an ASSERT, since the next line dereferences `f`.
    ASSERT_NE(f, nullptr) << t->name;
    EXPECT_FALSE(f->readOnly) << t->name;
  }
}

// ---------------------------------------------------------------- read-backs of platform components

TEST_F(ScenarioTest, Animator_ReadsBackItsStateAndParameters) {
  // Parameters change at the call, but the state changes only when a frame runs, so the script
  // reads Speed and Jump before the second step and the state after it.
  EXPECT_EQ(Play(Probe("step 1\n"
                       "expect field Walker#Animator currentState \"Idle\"\n"
                       "expect field Walker#Animator parameters.OnGround true\n"
                       "expect field Walker#Animator parameters.Pose 3\n"
                       "expect field Walker#Animator parameters.Jump false\n"
                       "call Walker#Animator SetFloat \"Speed\" 1\n"
                       "call Walker#Animator SetTrigger \"Jump\"\n"
                       "expect field Walker#Animator parameters.Speed 1\n"
                       "expect field Walker#Animator parameters.Jump true\n"
                       "step 1\n"
                       "expect field Walker#Animator currentState \"Walk\"")),
            0)
      << output.str();
  // This Play has no load line and relies on the scene left by the one above.
  EXPECT_EQ(Play("expect field Walker#Animator parameters.Missing 0"), 1);
  EXPECT_NE(output.str().find("no field Missing"), std::string::npos) << output.str();
  EXPECT_EQ(Play("set Walker#Animator currentState \"Walk\""), 1) << "a state is reached through parameters";
}

TEST_F(ScenarioTest, Rigidbody_VelocityIsSetAndReadBack) {
  // The first step comes before the velocity is set, so it does not move the body. After that, 10
  // frames of 0.02 s at speed 5 give 10 * 0.02 * 5 = 1 along z, while x stays at 10.
  EXPECT_EQ(Play(Probe("step 1\n"
                       "set Body#Rigidbody velocity [0, 0, 5]\n"
                       "expect field Body#Rigidbody velocity [0, 0, 5]\n"
                       "dt 0.02\n"
                       "step 10\n"
                       "expect field Body#Rigidbody velocity [0, 0, 5] 0.01\n"
                       "expect field Body#Transform position [10, 0, 1] 0.01")),
            0)
      << output.str();
}

// ---------------------------------------------------------------- network-idle

// Reports requests in flight until a given frame has run.
struct FakeNetwork : NetworkActivity {
  // Has to be set before the engine can ask for pending requests, because requestsPending
  // dereferences it without a check.
  Engine* engine = nullptr;
  int64_t busyUntilFrame = 0;
  // Compares with the number of frames already run: with busyUntilFrame at 4 it reports one
  // request at counts 0 to 3 and none from 4 on.
  int requestsPending() const override { return engine->frameCount() < busyUntilFrame ? 1 : 0; }
};

TEST_F(ScenarioTest, NetworkIdle_WithNothingInFlight_RunsOneFrame) {
  ASSERT_EQ(Play(Probe("network-idle 1")), 0) << output.str();
  // The command runs a frame even when nothing is pending, which is what lets the NetworkIdle row
  // above see the Animator change state.
  EXPECT_EQ(eng->frameCount(), 1);
}

TEST_F(ScenarioTest, NetworkIdle_RunsFramesUntilTheLastRequestIsHandled) {
  FakeNetwork net;
  net.engine = eng.get();
  net.busyUntilFrame = 4;
  eng->setNetworkActivity(&net);
  // Four frames of 0.001 s stay far below the 10 s limit, so it is the request count that ends the
  // wait. EXPECT is used and not ASSERT, which would leave the function before the pointer is
  // taken back below.
  EXPECT_EQ(Play(Probe("dt 0.001\nnetwork-idle 10")), 0) << output.str();
  EXPECT_EQ(eng->frameCount(), 4);
  // `net` is a local and the engine belongs to the fixture, which outlives it, so the pointer has
  // to be cleared before the test returns.
  eng->setNetworkActivity(nullptr);
}

TEST_F(ScenarioTest, NetworkIdle_StillBusyAfterTheWait_FailsTheRun) {
  FakeNetwork net;
  net.engine = eng.get();
  // More frames than 0.05 s of waiting can reach, so the limit is what ends the wait.
  net.busyUntilFrame = 1 << 30;
  eng->setNetworkActivity(&net);
  EXPECT_EQ(Play(Probe("network-idle 0.05")), 1);
  EXPECT_NE(output.str().find("1 request(s) still in flight or queued after 0.05 s"), std::string::npos) << output.str();
  eng->setNetworkActivity(nullptr);
}

}  // namespace
