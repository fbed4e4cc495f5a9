/*
 * Plays a small JSON scene through PlayerInput and compares what an attached tap hears with what
 * the scene does. The fixture loads the scene and attaches the tap before a test body runs, so the
 * body performs inputs and then checks the recorded strings in order. The opposite direction is
 * covered too: InputEvent values go into Apply, which must bring about the same effects or explain
 * in a string why it could not. The last test covers object paths, the text by which such events
 * name their targets.
 */
#include <gtest/gtest.h>

#include "platform/input/object_path.h"
#include "platform/input/player_input.h"
#include "platform/input/touch_button.h"
#include "platform/input/virtual_input.h"
#include "platform/settings/settings.h"
#include "platform/settings/settings_store.h"
#include "platform/ui/button.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "support/engine_fixture.h"

using namespace engine;
using testing_support::EngineTest;

namespace {

// Hears what a recorder hears, as text.
struct Tap : InputTap {
  std::vector<std::string> heard;
  void Input(const InputEvent& ev) override {
    // The kind is written as its number, so the expected strings depend on the enumerator values.
    // An event without a name still gets the space, which is why closing the settings reads "10 ".
    std::string s = std::to_string(static_cast<int>(ev.kind)) + " " + ev.name;
    if (!ev.op.empty()) s += " " + ev.op;
    heard.push_back(s);
  }
  // std::to_string prints six decimals, so 0.02 is heard as "frame 0.020000"; expected text has to
  // be built the same way.
  void BeforeFrame(double dt) override { heard.push_back("frame " + std::to_string(dt)); }
  void AfterFrame() override { heard.push_back("after"); }
};

class Inputs : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // Two buttons share a name; a pedal sets its own axis when touched.
    LoadJson(R"({"scene": "P", "objects": [
      {"id": 1, "name": "HUD"},
      {"id": 2, "name": "Ok", "parent": 1, "components": [{"type": "Button", "fields": {"onClick": [
        {"target": 5, "component": "Text", "method": "set_text", "arg": "first"}]}}]},
      {"id": 3, "name": "Ok", "parent": 1, "components": [{"type": "Button", "fields": {"onClick": [
        {"target": 5, "component": "Text", "method": "set_text", "arg": "second"}]}}]},
      {"id": 4, "name": "Gas/Pedal", "parent": 1, "components": [
        {"type": "TouchButton", "fields": {"axis": "Vertical", "axisValue": 1, "clickHoldSeconds": 0}}]},
      {"id": 5, "name": "Label", "parent": 1, "components": [{"type": "Text"}]},
      {"id": 6, "name": "Volume", "parent": 1, "components": [{"type": "Slider", "fields": {"maxValue": 1}}]},
      {"id": 7, "name": "Off", "parent": 1, "active": false, "components": [{"type": "Button"}]}]})");
    // Attached after the load, so the heard list starts empty whatever loading does.
    eng->input().tap = &tap;
  }
  void TearDown() override {
    // The engine was given the address of a fixture member, so it is cleared before the base class
    // tears down.
    eng->input().tap = nullptr;
    EngineTest::TearDown();
  }
  std::string Label() { return Get<Text>("HUD/Label")->text; }
  Tap tap;
};

TEST_F(Inputs, EachReachesTheTapBeforeItActs_GameReactionsDoNot) {
  PlayerInput in(*eng);
  in.SetAxis("Horizontal", 0.5f);
  in.SetAxis("Horizontal", 0.5f);  // held still: nothing new
  // Children follow the JSON order, so index 2 is the pedal. Its name contains a slash, which has
  // to be escaped when it appears in a path.
  GameObject& pedal = Find("HUD")->transform().children()[2]->gameObject();
  in.Touch(*pedal.GetComponent<TouchButton>(), true);
  EXPECT_FLOAT_EQ(eng->input().GetAxisRaw("Vertical"), 1) << "the pedal's own axis";
  // Index 1 is the second "Ok". The label tells it from its twin, and its path carries [1] because
  // same-named siblings count from zero and the first goes without an index.
  in.Click(*Find("HUD")->transform().children()[1]->gameObject().GetComponent<Button>());
  EXPECT_EQ(Label(), "second");
  in.Frame(0.02);
  EXPECT_EQ(tap.heard, (std::vector<std::string>{"0 Horizontal", "4 HUD/Gas\\/Pedal", "3 HUD/Ok[1]",
                                                 "frame " + std::to_string(0.02), "after"}))
      << "the pedal's axis is the game's answer to the touch, not an input of its own";
}

TEST_F(Inputs, RefusedClick_IsStillAnInput) {
  PlayerInput in(*eng);
  EXPECT_FALSE(in.Click(*Find("HUD/Off")->GetComponent<Button>()));
  EXPECT_EQ(tap.heard, (std::vector<std::string>{"3 HUD/Off"})) << "a replay must try it too";
}

TEST_F(Inputs, Apply_GivesBackWhatWasHeard) {
  PlayerInput in(*eng);
  // Without an index the path means the first "Ok", hence the label "first" below.
  InputEvent click(InputEvent::Kind::Click, "HUD/Ok");
  InputEvent slide(InputEvent::Kind::Slide, "HUD/Volume");
  slide.value = 0.25f;
  std::string why;
  ASSERT_TRUE(in.Apply(click, why)) << why;
  EXPECT_EQ(Label(), "first");
  ASSERT_TRUE(in.Apply(slide, why)) << why;
  EXPECT_FLOAT_EQ(Get<Slider>("HUD/Volume")->value(), 0.25f);

  // The cases fail one stage later each time: no such object (only indexes 0 and 1 exist), an
  // object without the component, a component without the operation.
  struct Missing {
    InputEvent ev;
    const char* why;
  };
  InputEvent call(InputEvent::Kind::Call, "HUD/Volume");
  call.op = "Slider.Explode";
  for (const Missing& m : {Missing{InputEvent(InputEvent::Kind::Click, "HUD/Ok[2]"), "no object HUD/Ok[2]"},
                           Missing{InputEvent(InputEvent::Kind::Touch, "HUD/Label"), "has no TouchButton"},
                           Missing{call, "has no operation Slider.Explode"}}) {
    EXPECT_FALSE(in.Apply(m.ev, why)) << m.ev.name;
    EXPECT_NE(why.find(m.why), std::string::npos) << why;
  }
}

// The game reads some settings as it runs (the speed unit, the language).
TEST_F(Inputs, SettingsPanel_ChangesAndItsClosing_AreHeardAndGivenBack) {
  PlayerInput in(*eng);
  Settings mph = eng->settings().values();
  mph.speedUnit = SpeedUnit::MPH;
  eng->settings().OpenPanel();
  in.ChangeSettings(mph);
  in.CloseSettings();
  EXPECT_FALSE(eng->settings().panelOpen());
  ASSERT_EQ(tap.heard.size(), 2u);
  // The complete settings travel as encoded text in the name of a single event.
  EXPECT_EQ(tap.heard[0], "9 " + EncodeSettings(mph));
  EXPECT_EQ(tap.heard[1], "10 ");

  Settings kmh = mph;
  kmh.speedUnit = SpeedUnit::KMH;
  // Puts the unit back directly, so finding MPH afterwards proves that Apply changed it.
  eng->settings().Set(kmh);
  eng->settings().OpenPanel();
  std::string why;
  ASSERT_TRUE(in.Apply(InputEvent(InputEvent::Kind::Settings, EncodeSettings(mph)), why)) << why;
  EXPECT_EQ(eng->settings().values().speedUnit, SpeedUnit::MPH);
  ASSERT_TRUE(in.Apply(InputEvent(InputEvent::Kind::SettingsClosed), why)) << why;
  EXPECT_FALSE(eng->settings().panelOpen());
  EXPECT_FALSE(in.Apply(InputEvent(InputEvent::Kind::Settings, "[1, 2"), why));
  EXPECT_NE(why.find("settings that cannot be read"), std::string::npos) << why;
}

TEST_F(Inputs, ObjectPaths_NameEveryObjectOnce) {
  // Loading beside scene P gives two roots named HUD, and 7 + 2 objects in all.
  LoadJson(R"({"scene": "Q", "objects": [{"id": 1, "name": "HUD"}, {"id": 2, "name": "a[1]\\b", "parent": 1}]})",
           LoadMode::Additive);
  std::vector<GameObject*> all;
  for (Scene* s : eng->scenes().loadedScenes())
    for (const auto& go : s->objects()) all.push_back(go.get());
  ASSERT_GE(all.size(), 9u);
  // If two objects shared a path, the lookup could return only one of them and the other would
  // fail here.
  for (GameObject* go : all) EXPECT_EQ(FindObjectPath(eng->scenes(), ObjectPath(*go)), go) << ObjectPath(*go);
  // The JSON name is a[1]\b. Its path escapes the opening bracket and the backslash but not the
  // closing bracket.
  EXPECT_EQ(ObjectPath(*all.back()), "HUD[1]/a\\[1]\\\\b") << "a second root of that name, escaped characters";
  // In turn: an empty path, an empty last part, an index that is no number, an unclosed index,
  // text after an index, and a backslash with nothing to escape.
  for (const char* bad : {"", "HUD/", "HUD[x]", "HUD[1", "HUD[1]x", "HUD\\"})
    EXPECT_EQ(FindObjectPath(eng->scenes(), bad), nullptr) << bad;
}

}  // namespace
