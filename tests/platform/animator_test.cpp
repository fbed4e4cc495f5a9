/*
 * Runs an animator on a small controller written as JSON and checks parameters, transitions,
 * cross-fades, root motion, state behaviours and load errors. The fixture writes the controller to
 * a file, loads a scene whose Rig refers to it, and steps once so tests start in Idle. Tests then
 * set parameters or call Play and CrossFade, advance time, and read the current state, the
 * velocity or the transform. Enter and exit calls collect in one global list, which must be
 * emptied before the scene loads.
 */
#include <gtest/gtest.h>

#include "platform/animation/animator.h"
#include "platform/assets/assets.h"
#include "platform/core/type_builder.h"
#include "support/engine_fixture.h"

using namespace engine;
using testing_support::EngineTest;

namespace {

// Global because the behaviours are created from JSON and the tests hold no pointer to them.
std::vector<std::string> g_states;

// Writes "label:Enter:State" and "label:Exit:State" entries, so one list shows which behaviour was
// called, for which state and in what order.
class RecordingStateBehaviour : public StateMachineBehaviour {
  RK_ASSET(RecordingStateBehaviour)
 public:
  std::string label;
  void OnStateEnter(Animator&, const AnimatorStateInfo& s, int) override { g_states.push_back(label + ":Enter:" + s.name); }
  void OnStateUpdate(Animator&, const AnimatorStateInfo& s, int) override { ++updates; }
  void OnStateExit(Animator&, const AnimatorStateInfo& s, int) override { g_states.push_back(label + ":Exit:" + s.name); }
  int updates = 0;
};
// Registration is what lets the controller JSON name this type; an unregistered name fails to
// load, as the UnknownBehaviour case shows.
RK_REGISTER_ASSET(RecordingStateBehaviour)
void RecordingStateBehaviour::Describe(TypeBuilder<RecordingStateBehaviour>& b) {
  b.Field("label", &RecordingStateBehaviour::label);
}

// Takes the root motion instead of the animator.
class MoveTaker : public Behaviour, public AnimatorMoveHandler {
 public:
  RK_COMPONENT(MoveTaker, Behaviour)
  void OnAnimatorMove() override { taken += gameObject().GetComponent<Animator>()->deltaPosition(); }
  // Sum of the per-frame deltas, so it can be compared with the distance the object would have
  // moved.
  Vec3 taken;
};
RK_REGISTER(MoveTaker)
void MoveTaker::Describe(TypeBuilder<MoveTaker>&) {}

// Idle and Walk swap when the Walk parameter crosses 0.5, so a test that wants to stay in one of
// them must set that parameter to match. Jump can start from any state and runs through Land back
// to Idle by exit time 1, the end of the clip. Turn has no exit of its own, which makes it a
// steady target for fades.
constexpr const char* kController = R"({
  "parameters": [{"name": "Walk", "type": "Float"}, {"name": "Jump", "type": "Trigger"},
                 {"name": "OnGround", "type": "Bool", "default": true}, {"name": "pose", "type": "Int", "default": 3}],
  "defaultState": "Idle",
  "states": [
    {"name": "Idle", "behaviours": [{"type": "RecordingStateBehaviour", "fields": {"label": "idle"}}]},
    {"name": "Walk", "length": 2, "velocity": [0, 0, 1.5]},
    {"name": "Jump", "length": 0.5, "loop": false},
    {"name": "Land", "length": 0.4, "loop": false, "tag": "Landing"},
    {"name": "Turn", "angularSpeed": 90}],
  "transitions": [
    {"from": "Idle", "to": "Walk", "duration": 0.25, "conditions": [{"parameter": "Walk", "mode": "Greater", "threshold": 0.5}]},
    {"from": "Walk", "to": "Idle", "duration": 0.1, "fixedDuration": true, "conditions": [{"parameter": "Walk", "mode": "Less", "threshold": 0.5}]},
    {"from": "Any", "to": "Jump", "duration": 0, "conditions": [{"parameter": "Jump", "mode": "If"}]},
    {"from": "Jump", "to": "Land", "duration": 0, "hasExitTime": true, "exitTime": 1},
    {"from": "Land", "to": "Idle", "duration": 0, "hasExitTime": true, "exitTime": 1}]
})";

class AnimatorTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // Cleared before loading, since entering Idle during the load or first step adds the entry
    // that the state behaviour test expects.
    g_states.clear();
    std::string file = WriteFile("rig.animator.json", kController);
    LoadJson(R"({"scene": "T", "objects": [{"id": 1, "name": "Rig", "rotation": [0, 90, 0], "components": [
      {"type": "Animator", "fields": {"controller": {"asset": ")" + file + R"("}}}]}]})");
    anim = Get<Animator>("Rig");
    Step();
  }
  Animator* anim = nullptr;
};

TEST_F(AnimatorTest, Parameters_ReadBackByKindWithDefaults) {
  EXPECT_TRUE(anim->GetBool("OnGround"));
  EXPECT_EQ(anim->GetInteger("pose"), 3);
  anim->SetBool("OnGround", false);
  anim->SetInteger("pose", 7);
  anim->SetFloat("Walk", 0.25f);
  EXPECT_FALSE(anim->GetBool("OnGround"));
  EXPECT_EQ(anim->GetInteger("pose"), 7);
  EXPECT_FLOAT_EQ(anim->GetFloat("Walk"), 0.25f);

  anim->SetBool("Missing", true);
  // A parameter of another kind is reported with the same message as a missing one, and the value
  // is left out of reach of the wrong setter.
  anim->SetFloat("OnGround", 1);  // wrong kind
  EXPECT_EQ(log->Count("Parameter 'Missing' does not exist."), 1);
  EXPECT_EQ(log->Count("Parameter 'OnGround' does not exist."), 1);
}

TEST_F(AnimatorTest, DampedFloat_ApproachesWithoutOvershoot) {
  float last = 0;
  for (int i = 0; i < 30; ++i) {
    // Target 1, damp time 0.1 s, step 1/60 s. The value moves within the call itself, so 30 calls
    // stand for half a second without stepping the engine.
    anim->SetFloat("Walk", 1, 0.1f, 1.0f / 60);
    float v = anim->GetFloat("Walk");
    EXPECT_GE(v, last);
    EXPECT_LE(v, 1.0f);
    last = v;
  }
  EXPECT_GT(last, 0.95f) << "a 0.1 s damp gets there within half a second";
  EXPECT_LT(anim->GetFloat("Walk"), 1.0f + 1e-6f);
}

TEST_F(AnimatorTest, Transitions_FollowConditionsTriggersAndExitTimes) {
  EXPECT_EQ(anim->currentStateName(), "Idle");
  anim->SetFloat("Walk", 1);
  Step();
  EXPECT_EQ(anim->currentStateName(), "Walk");
  EXPECT_TRUE(anim->IsInTransition());
  // During a fade the target is already current, and the "next" info describes the state being
  // faded out, here Idle.
  EXPECT_EQ(anim->GetNextAnimatorStateInfo().name, "Idle");
  RunSeconds(0.25);  // a quarter of Idle's 1 s length
  EXPECT_FALSE(anim->IsInTransition());

  // The Any transition has duration 0, so one frame is enough to reach Jump with no fade.
  anim->SetTrigger("Jump");
  Step();
  EXPECT_EQ(anim->currentStateName(), "Jump");
  EXPECT_FALSE(anim->GetBool("Jump")) << "a trigger is used up by the transition it fires";
  // Jump lasts 0.5 s and leaves at exit time 1, its full length; the extra frame lets that
  // transition fire.
  RunSeconds(0.5);
  Step();
  EXPECT_EQ(anim->currentStateName(), "Land");
  EXPECT_TRUE(anim->GetCurrentAnimatorStateInfo().IsTag("Landing"));
  // Walk must drop below 0.5 before Land ends, or Idle would at once move on to Walk. 0.5 s
  // outlasts Land's 0.4 s.
  anim->SetFloat("Walk", 0);
  RunSeconds(0.5);
  EXPECT_EQ(anim->currentStateName(), "Idle");
}

// The amount is a fraction of the source state's length, or seconds when fixed is true. Leaving
// the 2 s Walk, 0.25 normalised takes 0.5 s, while 0.3 fixed takes 0.3 s.
struct FadeCase {
  const char* name;
  bool fixed;
  float amount;
  double expectSeconds;
};

class CrossFades : public AnimatorTest, public ::testing::WithParamInterface<FadeCase> {};

TEST_P(CrossFades, Duration_NormalisedBySourceLengthOrFixed) {
  // Keeps the Walk to Idle transition from firing before the fade to Turn is asked for.
  anim->SetFloat("Walk", 1);
  anim->Play("Walk");  // 2 s long
  Step();
  if (GetParam().fixed)
    anim->CrossFadeInFixedTime("Turn", GetParam().amount);
  else
    anim->CrossFade("Turn", GetParam().amount);
  EXPECT_EQ(anim->currentStateName(), "Turn") << "the target is current at once";
  // Counts frames until the fade ends, giving up after 600. The result can be off by one frame,
  // hence the dt tolerance below.
  int frames = StepUntil(600, [&] { return !anim->IsInTransition(); });
  EXPECT_NEAR(frames * dt, GetParam().expectSeconds, dt + 1e-6);
}

INSTANTIATE_TEST_SUITE_P(Kinds, CrossFades,
                         ::testing::Values(FadeCase{"Normalised", false, 0.25f, 0.5}, FadeCase{"Fixed", true, 0.3f, 0.3}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AnimatorTest, RootMotion_MovesAlongFacingAndBlendsThroughFades) {
  anim->applyRootMotion = true;
  anim->SetFloat("Walk", 1);
  anim->Play("Walk");
  RunSeconds(1);
  Vec3 p = Find("Rig")->transform().position();
  EXPECT_NEAR(p.x, 1.5f, 0.03f) << "Walk's 1.5 m/s forward, turned 90 degrees to +x";
  EXPECT_NEAR(p.z, 0, 1e-4f);
  EXPECT_NEAR(anim->velocity().x, 1.5f, 1e-3f);

  // With the parameter still at 1, Idle would fade straight back to Walk and the speed would never
  // settle at 0.
  anim->SetFloat("Walk", 0);
  anim->CrossFadeInFixedTime("Idle", 1);
  Step(30);
  // Part way through the 1 s fade the speed must lie between Walk's 1.5 and Idle's 0, which shows
  // that both states are weighted together.
  float mid = anim->velocity().x;
  EXPECT_GT(mid, 0.3f);
  EXPECT_LT(mid, 1.2f);
  RunSeconds(1);
  EXPECT_FLOAT_EQ(anim->velocity().x, 0);

  anim->Play("Turn");
  // The Rig starts at 90 degrees and Turn adds 90 degrees per second, so one second ends at 180.
  RunSeconds(1);
  EXPECT_NEAR(Find("Rig")->transform().eulerAngles().y, 180, 1.0f);
}

// With a move handler on the object, the animator still computes the delta but leaves applying it
// to the handler. This one just sums it, so the Rig stays at x = 0 while 1.5 m is collected.
TEST_F(AnimatorTest, RootMotion_HandlerTakesOverTheMove) {
  anim->applyRootMotion = true;
  auto* taker = Find("Rig")->AddComponent<MoveTaker>();
  anim->SetFloat("Walk", 1);
  anim->Play("Walk");
  RunSeconds(1);
  EXPECT_NEAR(taker->taken.x, 1.5f, 0.03f);
  EXPECT_NEAR(Find("Rig")->transform().position().x, 0, 1e-6f);
}

TEST_F(AnimatorTest, StateBehaviours_EnterUpdateExitPerAnimator) {
  EXPECT_EQ(g_states, (std::vector<std::string>{"idle:Enter:Idle"}));
  // Held at 1 so Walk does not return to Idle, which would add a second Enter entry.
  anim->SetFloat("Walk", 1);
  anim->CrossFadeInFixedTime("Walk", 0.1f);
  // 0.2 s outlasts the 0.1 s fade. Walk has no behaviours, so Idle's exit is the one new entry.
  RunSeconds(0.2);
  EXPECT_EQ(g_states, (std::vector<std::string>{"idle:Enter:Idle", "idle:Exit:Idle"}))
      << "exit comes when the fade-out ends";
}

TEST_F(AnimatorTest, Controller_SwapRestartsAndClearSilences) {
  // Moved off its default of 3, so reading 3 after the swap proves the parameters were reset.
  anim->SetInteger("pose", 9);
  anim->Play("Walk");
  // Kept so the same controller can be put back after the animator has been cleared.
  auto ctl = anim->runtimeAnimatorController();
  anim->setRuntimeAnimatorController(nullptr);
  EXPECT_EQ(anim->currentStateName(), "");
  anim->SetBool("OnGround", true);
  anim->CrossFade("Walk", 0.1f);
  Step();
  EXPECT_FALSE(log->Contains("Parameter 'OnGround' does not exist.")) << "no controller, no complaints";
  anim->setRuntimeAnimatorController(ctl);
  EXPECT_EQ(anim->currentStateName(), "Idle");
  EXPECT_EQ(anim->GetInteger("pose"), 3);
}

struct BadController {
  const char* name;
  const char* json;
  const char* message;
};

class BadControllers : public EngineTest, public ::testing::WithParamInterface<BadController> {};

// A bad controller must throw a LoadError whose text holds both the file name and the exact
// problem; FAIL covers a load that succeeds silently.
TEST_P(BadControllers, Load_FailsNamingFileAndProblem) {
  std::string file = WriteFile("bad.animator.json", GetParam().json);
  try {
    eng->assets().Load(file, TypeOf<AnimatorController>());
    FAIL() << "loaded";
  } catch (const LoadError& e) {
    EXPECT_NE(std::string(e.what()).find("bad.animator.json"), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find(GetParam().message), std::string::npos) << e.what();
  }
}

// Each row is well-formed JSON with one wrong name in it. The misspelt "lable" is deliberate: a
// field the type does not describe must be an error, not ignored.
INSTANTIATE_TEST_SUITE_P(
    Errors, BadControllers,
    ::testing::Values(
        BadController{"UnknownState", R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "B"}]})", "unknown state \"B\""},
        BadController{"UnknownParameter",
                      R"({"states": [{"name": "A"}], "transitions": [{"from": "Any", "to": "A", "conditions": [{"parameter": "X"}]}]})",
                      "unknown parameter \"X\""},
        BadController{"UnknownBehaviour", R"({"states": [{"name": "A", "behaviours": [{"type": "Nope"}]}]})", "unknown type \"Nope\""},
        BadController{"BadBehaviourField",
                      R"({"states": [{"name": "A", "behaviours": [{"type": "RecordingStateBehaviour", "fields": {"lable": "x"}}]}]})",
                      "unknown field \"lable\""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
