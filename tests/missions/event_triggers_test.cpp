/*
 * Drives the trigger, button, delay and lifecycle behaviours in small inline scenes and checks
 * which hook lists run, how often and in what order. For volumes, LoadVolume puts a visitor
 * inside, Step lets the enter be reported, and Leave takes the visitor out for the exit. Record
 * adds a listener that writes a word into the shared calls vector, so it must be attached after
 * loading and before the frame or call that fires the hook. Other tests have their hooks write
 * into a Text and read the last word from it.
 */
#include <gtest/gtest.h>

#include "missions/animation_event_triggers.h"
#include "missions/button_events_assign.h"
#include "missions/button_invoker.h"
#include "missions/conditional_trigger_events.h"
#include "missions/delay_trigger_event.h"
#include "missions/event_triggers.h"
#include "missions/event_triggers_delay.h"
#include "missions/look_at_trigger.h"
#include "missions/make_child_event.h"
#include "missions/trigger_events.h"
#include "platform/core/transform.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "support/level_fixture.h"

using namespace engine;
using testing_support::EngineTest;
using testing_support::LevelTest;

namespace {

class EventTriggerTest : public EngineTest {
 protected:
  // A trigger volume at the origin carrying `behaviour`, and a body tagged
  // `tag` that starts inside it.
  void LoadVolume(const std::string& behaviour, const std::string& tag, const std::string& extra = "") {
    // The volume reaches 2 units from the origin on each axis and the visitor starts at 0.5, with
    // gravity off so that it does not fall out. Objects 3 to 6 are spare targets a behaviour can
    // name by {"ref": n}. `behaviour` may hold several components separated by commas; `extra`
    // goes straight after the last object, so it must begin with a comma.
    LoadJson(R"({ "scene": "Volume", "objects": [
      { "id": 1, "name": "Volume", "components": [ { "type": "BoxCollider", "fields": { "isTrigger": true, "size": [4, 4, 4] } },
        )" + behaviour + R"( ] },
      { "id": 2, "name": "Visitor", "tag": ")" + tag + R"(", "position": [0.5, 0, 0.5], "components": [
        { "type": "Rigidbody", "fields": { "useGravity": false } }, { "type": "BoxCollider" } ] },
      { "id": 3, "name": "A", "components": [ { "type": "ConditionalTriggerEvents" } ] },
      { "id": 4, "name": "B", "components": [ { "type": "ConditionalTriggerEvents" } ] },
      { "id": 5, "name": "Looker", "position": [0, 0, -3] },
      { "id": 6, "name": "Action", "components": [ { "type": "Button" } ] })" + extra + R"( ] })");
  }
  // 50 is far beyond the volume's edge at 2. The frames afterwards are needed for the exit to be
  // noticed, since moving the transform alone reports nothing here.
  void Leave() {
    Find("Visitor")->transform().setPosition({50, 0, 50});
    Step(3);
  }
  // Filled in the order the hooks ran, across all the lists a test records.
  std::vector<std::string> calls;
  // The listener outlives this call, so `what` is captured by copy. It also holds `this`, so a
  // recorded list must not run after the fixture is gone.
  void Record(HookList& list, std::string what) {
    list.AddListener([this, what] { calls.push_back(what); });
  }
};

struct TagCase {
  const char* name;
  const char* visitorTag;
  int enters;
};

class TriggerTags : public EventTriggerTest, public ::testing::WithParamInterface<TagCase> {};

TEST_P(TriggerTags, Enter_RunsOncePerMatchingTag) {
  // No tag is listed twice here, so a visitor matches at most one and the count is 0 or 1. A
  // visitor tagged "Untagged" is treated like any other tag that is not listed.
  LoadVolume(R"({ "type": "TriggerEvents", "fields": { "TriggerTags": ["Player", "Car", "Car2"] } })",
             GetParam().visitorTag);
  Record(Get<TriggerEvents>("Volume")->OnTriggerEnterEvent, "enter");
  Step(3);
  EXPECT_EQ(static_cast<int>(calls.size()), GetParam().enters);
}

INSTANTIATE_TEST_SUITE_P(Table, TriggerTags,
                         ::testing::Values(TagCase{"Car", "Car", 1}, TagCase{"Player", "Player", 1},
                                           TagCase{"OtherTag", "Walker", 0}, TagCase{"Untagged", "Untagged", 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EventTriggerTest, TagListedTwice_FiresTwice) {
  // Each matching list entry runs the hooks, without stopping at the first match. A repeated tag
  // therefore means a repeated run, so keep the entries distinct where one run is wanted.
  LoadVolume(R"({ "type": "TriggerEvents", "fields": { "TriggerTags": ["Player", "Player"] } })", "Player");
  Record(Get<TriggerEvents>("Volume")->OnTriggerEnterEvent, "enter");
  Step(3);
  EXPECT_EQ(calls.size(), 2u);
}

TEST_F(EventTriggerTest, DefaultTags_MatchPlayer) {
  LoadVolume(R"({ "type": "TriggerEvents" })", "Player");
  auto* t = Get<TriggerEvents>("Volume");
  EXPECT_EQ(t->TriggerTags, std::vector<std::string>{"Player"});
  Record(t->OnTriggerEnterEvent, "enter");
  Record(t->OnTriggerExitEvent, "exit");
  Step(3);
  Leave();
  EXPECT_EQ(calls, (std::vector<std::string>{"enter", "exit"}));
}

TEST_F(EventTriggerTest, ConditionalEvents_LastAssignedRunsAfterOwnHooks) {
  LoadVolume(R"({ "type": "TriggerEvents" })", "Player");
  auto* t = Get<TriggerEvents>("Volume");
  auto* a = Get<ConditionalTriggerEvents>("A");
  auto* b = Get<ConditionalTriggerEvents>("B");
  Record(t->OnTriggerEnterEvent, "enter");
  Record(t->OnTriggerExitEvent, "exit");
  Record(a->OnTriggerEvent, "A");
  Record(b->OnTriggerEvent, "B");
  // There is one conditional slot for enter, so B replaces A and only B runs, after the trigger's
  // own "enter". The exit slot is separate: it takes A but is emptied before the visitor leaves,
  // which is why the expected list ends with "exit" alone.
  t->AddOnEnterConditionalEvent(a);
  t->AddOnEnterConditionalEvent(b);
  t->AddOnExitConditionalEvent(a);
  Step(3);
  t->RemoveOnExitConditionalEvent();
  Leave();
  EXPECT_EQ(calls, (std::vector<std::string>{"enter", "B", "exit"}));
}

TEST_F(EventTriggerTest, Exit_HidesAssignedButtonEvenIfNeverPressed) {
  LoadVolume(R"({ "type": "TriggerEvents" }, { "type": "ButtonEventsAssign", "fields": { "Button": {"ref": 6} } })",
             "Player");
  Get<ButtonEventsAssign>("Volume")->AssignEvents();
  EXPECT_TRUE(Find("Action")->activeSelf());
  // The visitor has to be seen inside before it leaves, or there would be no exit to report. No
  // press is made in this test, so the hiding can only come from that exit.
  Step(3);
  Leave();
  EXPECT_FALSE(Find("Action")->activeSelf());
}

TEST_F(EventTriggerTest, ButtonEventsAssign_OnePressRunsOnceAndHides) {
  LoadVolume(R"({ "type": "ButtonEventsAssign", "fields": { "Button": {"ref": 6}, "ConditionalEvents": {"ref": 3} } })",
             "Untagged");
  auto* assign = Get<ButtonEventsAssign>("Volume");
  auto* button = Get<Button>("Action");
  Record(assign->OnButtonClick, "click");
  Record(Get<ConditionalTriggerEvents>("A")->OnTriggerEvent, "A");
  Record(button->onClick, "other code listener");
  // Replaces the listener recorded just above with a single one, which runs OnButtonClick first
  // and the conditional events second. Code that adds its own listener to this button must do so
  // after AssignEvents, or it is lost.
  assign->AssignEvents();
  EXPECT_EQ(button->onClick.listenerCount(), 1u) << "AssignEvents must drop earlier code listeners";
  EXPECT_TRUE(button->Press());
  EXPECT_EQ(calls, (std::vector<std::string>{"click", "A"}));
  EXPECT_FALSE(Find("Action")->activeSelf());
  // Shown again by hand, so that being hidden cannot explain why the next press adds nothing. The
  // first press used up the assignment; after a new one, "click" and "A" run again and bring the
  // count from 2 to 4.
  Find("Action")->SetActive(true);
  button->Press();
  EXPECT_EQ(calls.size(), 2u) << "a second press needs a second assignment";
  assign->AssignEvents();
  button->Press();
  EXPECT_EQ(calls.size(), 4u);
}

TEST_F(EventTriggerTest, ButtonInvoker_RunsClickHooksOfAHiddenButton) {
  LoadVolume(R"({ "type": "ButtonInvoker", "fields": { "Button": {"ref": 6} } })", "Untagged");
  auto* button = Get<Button>("Action");
  Record(button->onClick, "click");
  // Hidden before the call, to show that the invoker runs the click hooks whether or not the
  // button could be pressed on screen.
  Find("Action")->SetActive(false);
  Get<ButtonInvoker>("Volume")->OnClickInvokeButtton();
  EXPECT_EQ(calls.size(), 1u);
}

TEST_F(EventTriggerTest, LookAtTrigger_TurnsLookersToFaceTheVisitorYawOnly) {
  LoadVolume(R"({ "type": "LookAtTrigger", "fields": { "Looker": [ {"ref": 5} ] } })", "Player");
  auto* look = Get<LookAtTrigger>("Volume");
  Record(look->OnTriggerEnterEvent, "enter");
  // Done before the first step, so the enter is judged from here. The volume's face is at x 2, so
  // the visitor is centred on it and still overlaps.
  Find("Visitor")->transform().setPosition({2, 1.5f, 0});
  Step(3);
  ASSERT_EQ(calls.size(), 1u);
  // The visitor stands due +x of the volume, raised: the looker faces +x, level.
  Vec3 e = Find("Looker")->transform().eulerAngles();
  // The direction is measured from the volume to the visitor, not from the looker. Seen from the
  // looker at z -3, a visitor at x 2 would give a yaw of about 34 degrees instead of 90.
  EXPECT_NEAR(e.y, 90, 0.5);
  EXPECT_NEAR(std::fmod(e.x + 360, 360), 0, 0.5);
}

TEST_F(EventTriggerTest, MakeChildEvent_CarriesVisitorWhileInside) {
  LoadVolume(R"({ "type": "MakeChildEvent" })", "Player");
  Transform& visitor = Find("Visitor")->transform();
  Step(3);
  EXPECT_EQ(visitor.parent(), &Find("Volume")->transform());
  EXPECT_NEAR(visitor.position().x, 0.5, 1e-3) << "world position kept";
  // The visitor is a child of the volume at this point. The exit has to clear the parent and leave
  // it at x 50 in the world.
  visitor.setPosition({50, 0, 50});
  Step(3);
  EXPECT_EQ(visitor.parent(), nullptr);
  EXPECT_NEAR(visitor.position().x, 50, 1e-3);
}

TEST_F(EventTriggerTest, EventTriggers_RunLifecycleHooks) {
  LoadJson(R"({ "scene": "L", "objects": [
    { "id": 1, "name": "Target", "components": [ { "type": "Text" } ] },
    { "id": 2, "name": "E", "components": [ { "type": "EventTriggers", "fields": {
      "OnAwakeEvent": [ { "target": 1, "component": "Text", "method": "set_text", "arg": "awake" } ],
      "OnStartEvent": [ { "target": 1, "component": "Text", "method": "set_text", "arg": "start" } ],
      "OnDisableEvents": [ { "target": 1, "component": "Text", "method": "set_text", "arg": "disabled" } ] } } ] } ] })");
  // No frame has run yet, so the awake hooks fire while the scene is being loaded. The start hooks
  // need the first Step, and the disable hooks run inside SetActive(false) itself. All three write
  // to the same Text, so it shows whichever ran last.
  EXPECT_EQ(Get<Text>("Target")->text, "awake");
  Step(1);
  EXPECT_EQ(Get<Text>("Target")->text, "start");
  Find("E")->SetActive(false);
  EXPECT_EQ(Get<Text>("Target")->text, "disabled");
}

TEST_F(EventTriggerTest, EventTriggersDelay_RunsAfterDelayUnlessDeactivated) {
  // Loaded inactive so that the 2 second wait begins at SetActive(true) and not at load. Recording
  // after that call is still in time, because the hooks are only due later.
  LoadJson(R"({ "scene": "L", "objects": [
    { "id": 1, "name": "D", "active": false, "components": [ { "type": "EventTriggersDelay", "fields": { "EnableDelay": 2 } } ] } ] })");
  Find("D")->SetActive(true);
  auto* d = Get<EventTriggersDelay>("D");
  Record(d->OnEnableEvent, "fired");
  RunSeconds(1);
  Find("D")->SetActive(false);
  RunSeconds(3);
  EXPECT_TRUE(calls.empty()) << "deactivating must cancel the pending run";
  // The wait starts again from zero. Had the 1 second from before counted, the hook would have
  // fired within the next 1.9; instead it needs the full 2 and is seen at 2.05.
  Find("D")->SetActive(true);
  RunSeconds(1.9);
  EXPECT_TRUE(calls.empty());
  RunSeconds(0.15);
  EXPECT_EQ(calls.size(), 1u);
}

// Holds two delay triggers that differ in one reference: Counted has a TimerText and shows its
// countdown there, Plain has none and just waits. The label starts inactive, so a test can see the
// call switch it on.
class DelayTrigger : public EventTriggerTest {
 protected:
  void SetUp() override {
    EventTriggerTest::SetUp();
    LoadJson(R"({ "scene": "L", "objects": [
      { "id": 1, "name": "Label", "active": false, "components": [ { "type": "Text" } ] },
      { "id": 2, "name": "Counted", "components": [ { "type": "DelayTriggerEvent", "fields": { "TimerText": {"ref": 1} } } ] },
      { "id": 3, "name": "Plain", "components": [ { "type": "DelayTriggerEvent" } ] } ] })");
    Step(1);
    Record(Get<DelayTriggerEvent>("Counted")->Events, "counted");
    Record(Get<DelayTriggerEvent>("Plain")->Events, "plain");
  }
};

TEST_F(DelayTrigger, WithLabel_CountsDownWholeSecondsAndFiresOnce) {
  Get<DelayTriggerEvent>("Counted")->TriggerEvent(3);
  EXPECT_TRUE(Find("Label")->activeSelf());
  EXPECT_EQ(Get<Text>("Label")->text, "3");
  RunSeconds(1.5);
  EXPECT_EQ(Get<Text>("Label")->text, "1") << "F0 rounds half away from zero";
  eng->setTimeScale(0);
  RunSeconds(5);
  EXPECT_TRUE(calls.empty()) << "the count stands still at time scale 0";
  eng->setTimeScale(1);
  // Of the 3 seconds, 1.5 were counted before the stop, which leaves 1.5, or 90 frames at 60 a
  // second. The limit of 200 ends the wait if the hook never fires, and the tolerance of 2 covers
  // rounding of the frame time.
  int frames = StepUntil(200, [&] { return !calls.empty(); });
  EXPECT_NEAR(frames, 90, 2);
  EXPECT_FALSE(Find("Label")->activeSelf());
  RunSeconds(2);
  EXPECT_EQ(calls.size(), 1u);
}

TEST_F(DelayTrigger, WithLabelZero_HidesLabelAndFiresWithinTheCall) {
  // The label loads inactive, so without this the check that it ends up hidden would prove
  // nothing.
  Find("Label")->SetActive(true);
  // No frame runs before the checks, so a caller passing 0 must expect the hooks to have run by
  // the time this returns.
  Get<DelayTriggerEvent>("Counted")->TriggerEvent(0);
  EXPECT_EQ(calls, std::vector<std::string>{"counted"});
  EXPECT_FALSE(Find("Label")->activeSelf());
}

TEST_F(DelayTrigger, WithoutLabel_SeveralCallsFireIndependently) {
  auto* plain = Get<DelayTriggerEvent>("Plain");
  // The calls are made at 0 and 0.5, so they are due at 1 and 1.5. The checks at 1.05 and 1.55
  // fall just after each, which shows that the second call neither restarts nor replaces the
  // first.
  plain->TriggerEvent(1);
  RunSeconds(0.5);
  plain->TriggerEvent(1);
  RunSeconds(0.55);
  EXPECT_EQ(calls.size(), 1u);
  RunSeconds(0.5);
  EXPECT_EQ(calls.size(), 2u);
}

TEST_F(EventTriggerTest, AnimationEventTriggers_FirstEntryOfANameOnly) {
  LoadJson(R"({ "scene": "L", "objects": [
    { "id": 1, "name": "Target", "components": [ { "type": "Text" } ] },
    { "id": 2, "name": "Anim", "components": [ { "type": "AnimationEventTriggers", "fields": { "AnimationCallBacks": [
      { "EventCallBack": "Wave", "OnEventCallBack": [ { "target": 1, "component": "Text", "method": "set_text", "arg": "first" } ] },
      { "EventCallBack": "Wave", "OnEventCallBack": [ { "target": 1, "component": "Text", "method": "set_text", "arg": "second" } ] },
      { "EventCallBack": "Sit", "OnEventCallBack": [ { "target": 1, "component": "Text", "method": "set_text", "arg": "sit" } ] } ] } } ] } ] })");
  auto* anim = Get<AnimationEventTriggers>("Anim");
  // The search ends at the first "Wave". If both entries ran, the later one would have left
  // "second" in the Text.
  anim->EventTrigger("Wave");
  EXPECT_EQ(Get<Text>("Target")->text, "first");
  anim->EventTrigger("sit");
  EXPECT_EQ(Get<Text>("Target")->text, "first") << "names are case-sensitive";
  anim->EventTrigger("Sit");
  EXPECT_EQ(Get<Text>("Target")->text, "sit");
}

class ActionButtonDefault : public LevelTest {};

TEST_F(ActionButtonDefault, NoButtonSet_TakesTheHudActionButton) {
  LoadLevel();
  GameObject* go = GameObject::Create("Assign");
  // Created in code with its Button reference empty, which makes AssignEvents fall back to the
  // HUD's action button. The level must be loaded first, as the HUD comes with it.
  auto* assign = go->AddComponent<ButtonEventsAssign>();
  EXPECT_FALSE(Active("HUD/ActionButton")) << "the HUD hides it at Init";
  assign->AssignEvents();
  EXPECT_TRUE(Active("HUD/ActionButton"));
  EXPECT_TRUE(Click("HUD/ActionButton"));
  EXPECT_FALSE(Active("HUD/ActionButton"));
}

}  // namespace
