/*
 * Tests that a digest of the engine's state is repeatable and says where two states differ. The
 * digest tests load one small scene and step it once; the table then makes one change per row and
 * compares digests taken before and after. Another test rebuilds the same scene in a restarted
 * engine and expects an equal digest. The rest cover comparing digests by hand, hashes as hex
 * text, and the seeded random numbers whose use the digest also reflects.
 */
#include <gtest/gtest.h>

#include "platform/core/random.h"
#include "platform/device/device.h"
#include "platform/input/virtual_input.h"
#include "platform/persist/prefs_store.h"
#include "platform/replay/state_hash.h"
#include "platform/ui/text.h"
#include "support/engine_fixture.h"

using namespace engine;
using testing_support::EngineTest;

namespace {

const char* kScene = R"({"scene": "H", "objects": [
  {"id": 1, "name": "Car", "position": [1, 0, 2]},
  {"id": 2, "name": "Sign", "components": [{"type": "Text", "fields": {"text": "Stop"}}]},
  {"id": 3, "name": "Pointer", "components": [{"type": "Slider", "fields": {"maxValue": 10, "value": 4}}]}]})";

class Digests : public EngineTest {
 public:
  // For the table's rows.
  using EngineTest::Find;
  using EngineTest::Get;
  Engine& e() { return *eng; }

 protected:
  void SetUp() override {
    EngineTest::SetUp();
    LoadJson(kScene);
    Step();
  }
  StateDigest Now() { return DigestState(*eng, 0); }
};

struct Change {
  const char* name;
  // A plain function pointer, so the rows' lambdas cannot capture anything and reach the engine
  // only through the fixture passed in.
  void (*apply)(Digests& t);
  const char* section;  // the one section that must differ
};

class StateChanges : public Digests, public ::testing::WithParamInterface<Change> {};

TEST_P(StateChanges, ShowInTheirOwnSection) {
  StateDigest before = Now();
  // Two digests in a row must agree first; otherwise a difference found below might come from
  // taking the digest and not from the change.
  EXPECT_EQ(Now(), before) << "reading the state changes it";
  GetParam().apply(*this);
  // Compares the whole list, so a change that leaks into a second section fails too. Moving the
  // car from z 2 to 2.0001 must give just "objects", which also shows that so small a move is not
  // rounded away.
  EXPECT_EQ(before.Differences(Now()), std::vector<std::string>{GetParam().section});
}

INSTANTIATE_TEST_SUITE_P(
    Table, StateChanges,
    ::testing::Values(
        Change{"Moved", [](Digests& t) { t.Find("Car")->transform().setLocalPosition({1, 0, 2.0001f}); }, "objects"},
        Change{"Deactivated", [](Digests& t) { t.Find("Car")->SetActive(false); }, "objects"},
        Change{"FieldChanged", [](Digests& t) { t.Get<Text>("Sign")->text = "Go"; }, "fields"},
        Change{"ComponentDisabled", [](Digests& t) { t.Get<Text>("Sign")->setEnabled(false); }, "fields"},
        Change{"PrefsChanged", [](Digests& t) { t.e().prefs().SetInt("coins", 5); }, "prefs"},
        Change{"AxisHeld", [](Digests& t) { t.e().input().SetAxis("Vertical", 1); }, "input"},
        Change{"ScreenResized", [](Digests& t) { t.e().device().screenWidth = 1920; }, "input"},
        Change{"NumberDrawn", [](Digests& t) { Random::Range(0, 3); }, "random"},
        Change{"TimeScaled", [](Digests& t) { t.e().setTimeScale(0); }, "time"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Digests, SameRunInAnotherEngine_DigestsTheSame) {
  // A second engine in this process gets other handles for the same objects:
  // the digest must not see them.
  StateDigest first = Now();
  Restart();
  LoadJson(kScene);
  Step();
  EXPECT_EQ(Now(), first) << "differs in " << ::testing::PrintToString(first.Differences(Now()));
}

TEST(StateDigest, Differences_IgnoreTheOrderSectionsAreListedIn) {
  StateDigest a{{{"time", 1}, {"log", 2}}}, b{{{"log", 2}, {"time", 1}}}, c{{{"log", 3}}};
  EXPECT_EQ(a, b);
  // Here "time" is absent from c and "log" is 2 against 3, so both are reported, in the order a
  // lists them.
  EXPECT_EQ(a.Differences(c), (std::vector<std::string>{"time", "log"})) << "a missing section differs too";
  uint64_t back = 0;
  // The value has its top bit set and sixteen different hex digits, so a lost, swapped or
  // sign-damaged digit would show in the round trip.
  EXPECT_TRUE(ParseHexHash(HexHash(0xfedcba9876543210ull), back));
  EXPECT_EQ(back, 0xfedcba9876543210ull);
  EXPECT_FALSE(ParseHexHash("12", back));
}

class RandomNumbers : public EngineTest {};

TEST_F(RandomNumbers, Seed_RepeatsTheDrawsAndCountsThem) {
  Random::Seed(77);
  std::vector<int> first;
  for (int i = 0; i < 5; ++i) first.push_back(Random::Range(0, 1000));
  // Seeding also restarts the count: after the second Seed and five more draws it is 5 again, not
  // 10.
  EXPECT_EQ(Random::draws(), 5u);
  Random::Seed(77);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(Random::Range(0, 1000), first[static_cast<size_t>(i)]) << i;
  EXPECT_EQ(Random::seed(), 77u);
  EXPECT_EQ(Random::Index(0), 0u);
  EXPECT_EQ(Random::draws(), 5u) << "no draw for an empty range";
}

}  // namespace
