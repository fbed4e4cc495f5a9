/*
 * Checks buttons, sliders and layout on a small canvas built from JSON. For buttons, a press runs
 * both a hook written in the scene, which sets a label's text, and a listener added in code, which
 * counts; tests compare the two to see what a press reached. The layout tests compute rectangles
 * on the canvas and compare them with sums worked out by hand.
 */
#include <gtest/gtest.h>

#include "platform/ui/button.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "support/engine_fixture.h"

using namespace engine;
using testing_support::EngineTest;

namespace {

// Fixture whose scene is loaded in SetUp. The label sits under the canvas and not under the
// button's group, so hiding or locking the group does not touch the text that a press is measured
// by.
class UiComponents : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    LoadJson(R"({ "scene": "Ui", "objects": [
      { "id": 1, "name": "Canvas", "components": [ { "type": "Canvas", "fields": { "referenceResolution": [1280, 720] } },
                                                   { "type": "RectTransform" } ] },
      { "id": 2, "name": "Group", "parent": 1, "components": [ { "type": "RectTransform" }, { "type": "CanvasGroup" } ] },
      { "id": 3, "name": "Button", "parent": 2, "components": [
        { "type": "RectTransform", "fields": { "anchorMin": [1, 0], "anchorMax": [1, 0], "anchoredPosition": [-100, 60],
                                              "sizeDelta": [180, 56] } },
        { "type": "Button", "fields": { "onClick": [
          { "target": 4, "component": "Text", "method": "set_text", "arg": "pressed" } ] } } ] },
      { "id": 4, "name": "Label", "parent": 1, "components": [ { "type": "Text" } ] },
      { "id": 5, "name": "Gauge", "parent": 1, "components": [ { "type": "Slider", "fields": {
        "value": 7, "minValue": 0, "maxValue": 5 } } ] } ] })");
    button = Get<Button>("Canvas/Group/Button");
    button->onClick.AddListener([this] { ++listenerRuns; });
  }
  // Presses once and returns whether the hooks ran, after checking that Press's answer agrees with
  // the label. The label is cleared afterwards, as text left from an earlier press would make the
  // next one look successful.
  bool Pressed() {
    bool ran = button->Press();
    bool labelled = Get<Text>("Canvas/Label")->text == "pressed";
    Get<Text>("Canvas/Label")->text.clear();
    EXPECT_EQ(ran, labelled) << "Press() must report whether the hooks ran";
    return ran;
  }
  Button* button = nullptr;
  int listenerRuns = 0;
};

// The setup is a plain function pointer, so the lambdas in the table cannot capture anything and
// get the fixture and the button as arguments.
struct PressCase {
  const char* name;
  void (*setup)(UiComponents& t, Button& b);
  bool acts;
};

class ButtonPress : public UiComponents, public ::testing::WithParamInterface<PressCase> {};

TEST_P(ButtonPress, ActsOnlyWhenVisibleEnabledAndUnblocked) {
  GetParam().setup(*this, *button);
  EXPECT_EQ(Pressed(), GetParam().acts);
  // The scene's hook is checked inside Pressed; this adds that the listener from code ran exactly
  // as often.
  EXPECT_EQ(listenerRuns, GetParam().acts ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ButtonPress,
    ::testing::Values(
        PressCase{"Plain", [](UiComponents&, Button&) {}, true},
        PressCase{"Hidden", [](UiComponents&, Button& b) { b.gameObject().SetActive(false); }, false},
        PressCase{"ParentHidden",
                  [](UiComponents&, Button& b) { b.transform().parent()->gameObject().SetActive(false); }, false},
        PressCase{"NotInteractable", [](UiComponents&, Button& b) { b.interactable = false; }, false},
        PressCase{"Disabled", [](UiComponents&, Button& b) { b.setEnabled(false); }, false},
        PressCase{"GroupLocked",
                  [](UiComponents&, Button& b) {
                    // The button's own flag stays on: a group locks what lies below it.
                    b.transform().parent()->gameObject().GetComponent<CanvasGroup>()->interactable = false;
                  },
                  false},
        PressCase{"GroupLetsInputThrough",
                  [](UiComponents&, Button& b) {
                    b.transform().parent()->gameObject().GetComponent<CanvasGroup>()->blocksRaycasts = false;
                  },
                  false},
        PressCase{"GroupFadedOut",
                  [](UiComponents&, Button& b) {
                    // Fading alone does not block input. A group that should ignore presses while
                    // invisible has to be locked or let input through as well.
                    b.transform().parent()->gameObject().GetComponent<CanvasGroup>()->alpha = 0;
                  },
                  true}),
    [](const auto& info) { return std::string(info.param.name); });

// Only listeners added from code are dropped. The label is still set, while the count stays at 0.
TEST_F(UiComponents, RemoveAllListeners_KeepsTheScenesHooks) {
  button->onClick.RemoveAllListeners();
  EXPECT_TRUE(Pressed());
  EXPECT_EQ(listenerRuns, 0);
}

// The scene gives 7 with a range of 0 to 5, and lists the value before the limits, so clamping has
// to wait until all fields are in. Lowering the maximum to 2 pulls the current 2.5 down with it,
// and with whole numbers on, 1.4 becomes 1.
TEST_F(UiComponents, Slider_ClampsToItsRange) {
  auto* s = Get<Slider>("Canvas/Gauge");
  EXPECT_FLOAT_EQ(s->value(), 5) << "a value listed before its range is clamped once created";
  s->setValue(-3);
  EXPECT_FLOAT_EQ(s->value(), 0);
  s->setValue(2.5f);
  s->setMaxValue(2);
  EXPECT_FLOAT_EQ(s->value(), 2);
  s->wholeNumbers = true;
  s->setValue(1.4f);
  EXPECT_FLOAT_EQ(s->value(), 1);
}

TEST_F(UiComponents, Layout_AnchorsPositionAndScaleOnTheReferenceCanvas) {
  Rect r = Get<RectTransform>("Canvas/Group/Button")->CanvasRect();
  // Both anchors are at the right end of the bottom edge, x = 1280, and the pivot lies 100 to the
  // left of it at 1180. The pivot is in the middle, so the left side is half the width, 90,
  // further left. In the same way y is 60 less half of 56.
  EXPECT_FLOAT_EQ(r.x, 1280 - 100 - 90);
  EXPECT_FLOAT_EQ(r.y, 60 - 28);
  EXPECT_FLOAT_EQ(r.width, 180);
  EXPECT_FLOAT_EQ(r.height, 56);
  Find("Canvas/Group/Button")->transform().setLocalScale({0.5f, 0.5f, 1});
  r = Get<RectTransform>("Canvas/Group/Button")->CanvasRect();
  // Halving the scale halves the width to 90, while the centre stays at 1180 because that is where
  // the pivot is.
  EXPECT_FLOAT_EQ(r.width, 90) << "a pop-up scales about its pivot";
  EXPECT_FLOAT_EQ(r.x + r.width / 2, 1280 - 100);
  Rect group = Get<RectTransform>("Canvas/Group")->CanvasRect();
  EXPECT_FLOAT_EQ(group.width, 1280) << "by default a rectangle stretches over its parent";
  EXPECT_FLOAT_EQ(group.height, 720);
}

// The canvas's parent has no rectangle to stretch over, so the canvas must take the screen size
// instead of an empty one. The card is centred on 1280 by 720: 640 - 100 = 540 and 360 - 50 = 310.
TEST_F(UiComponents, Layout_ACanvasBelowAnObjectThatIsNotUiStillCoversTheScreen) {
  LoadJson(R"({"scene": "S", "objects": [
    {"id": 1, "name": "Services"},
    {"id": 2, "name": "Window", "parent": 1, "components": [{"type": "Canvas"}, {"type": "RectTransform"}]},
    {"id": 3, "name": "Card", "parent": 2, "components": [{"type": "RectTransform", "fields": {
      "anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "sizeDelta": [200, 100]}}]}]})");
  Rect r = Get<RectTransform>("Services/Window/Card")->CanvasRect();
  EXPECT_FLOAT_EQ(r.x, 540);
  EXPECT_FLOAT_EQ(r.y, 310);
  EXPECT_FLOAT_EQ(r.width, 200);
}

}  // namespace
