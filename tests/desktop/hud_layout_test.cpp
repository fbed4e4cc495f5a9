// The gameplay HUD as a player meets it, in every state it can be in and at
// the window shapes players have: nothing a player presses lies on anything
// else a player presses, no text is cut by a control or spills out of its
// box, and a panel that stops the game takes every click beside it.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <sstream>

#include "desktop/ui_renderer.h"
#include "desktop_fixture.h"
#include "platform/core/transform.h"
#include "platform/persist/prefs_store.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"

using testing_support::DesktopTest;

namespace {

// A window size to lay the HUD out for. The name only goes into the failure trace, so unlike a
// test name it may hold a colon.
struct Aspect {
  const char* name;
  float width, height;
};
const Aspect kAspects[] = {{"16:9", 1280, 720}, {"16:10", 1280, 800}, {"4:3", 1024, 768}, {"21:9", 2560, 1080}};

// Climbs from b to the root, starting at b itself, so an object counts as its own ancestor. The
// modal check relies on this when the panel itself is the control.
bool IsAncestor(const engine::GameObject* a, const engine::GameObject* b) {
  for (const engine::Transform* t = &b->transform(); t; t = t->parent())
    if (&t->gameObject() == a) return true;
  return false;
}
// Exempts pairs that are meant to overlap, such as a button and the label inside it. Siblings are
// not related.
bool Related(const engine::GameObject* a, const engine::GameObject* b) { return IsAncestor(a, b) || IsAncestor(b, a); }
// Compares bare names, not paths, and the object's own name counts too.
bool IsUnder(const engine::GameObject* go, const std::string& name) {
  for (const engine::Transform* t = &go->transform(); t; t = t->parent())
    if (t->gameObject().name() == name) return true;
  return false;
}

// Drawn so that it hides what lies under it (a clear tap target hides nothing).
bool Visible(const desktop::UiItem& i) {
  // The image's own alpha is multiplied by the item's: a colour alpha of 0.5 at item alpha 0.1
  // gives 0.05, too faint to hide anything. An item without an image is not counted, even if it
  // shows text.
  auto* img = i.go->GetComponent<engine::Image>();
  return img && img->enabled() && img->color.a * i.alpha > 0.1f;
}

bool IsReadout(const engine::GameObject* go) {
  for (const char* name : {"Speedometer", "FuelGauge", "Coins", "CrashMeter", "TimerObj"})
    if (go->name() == name) return true;
  return false;
}

// The helpers are public because the state functions are free functions and lambdas that get the
// fixture by reference; protected members would be out of their reach.
class HudTest : public DesktopTest {
 public:
  void LoadHud() {
    // Written before the scene loads, so that code reading it during loading already finds the
    // value.
    eng->prefs().SetInt("Tutorial", 1);
    eng->scenes().LoadNow("Gameplay");
    // The loading panel covers the HUD until the city is in.
    auto cityIn = [&] {
      for (engine::Scene* sc : eng->scenes().loadedScenes())
        if (sc->name() == "City") return true;
      return false;
    };
    // Waits for both: the city can be in the scene list while the loading panel is still up, and
    // that panel would then hide the controls from the pointer checks.
    StepUntil(600, [&] { return cityIn() && !Find("HUD/Loading")->activeSelf(); });
  }
  void Show(const std::string& path, bool on = true) {
    // A wrong path fails the test here, but ASSERT only returns from Show, so the rest of the
    // state's set-up still runs.
    engine::GameObject* go = Find(path);
    ASSERT_NE(go, nullptr) << "no HUD object " << path;
    go->SetActive(on);
  }
  // The path must name an object with a Text component, as the result is used without a check.
  void Say(const std::string& path, const std::string& text) { Get<engine::Text>(path)->text = text; }
  using DesktopTest::Find;
  // What the HUD's Focus leaves: the controls faded out and locked, for a cutscene or a line of dialogue.
  void Focus() {
    // Both values matter: Reachable never reads alpha, so fading the group would not by itself
    // count as locking its controls.
    auto* controls = Get<engine::CanvasGroup>("HUD/Controls");
    controls->alpha = 0;
    controls->interactable = false;
  }

  // Everything that can be up at once while driving a ride, with the longest texts the level has.
  void Driving() {
    for (const char* p : {"HUD/Top/FuelGauge", "HUD/Top/Coins", "HUD/Top/CrashMeter", "HUD/Top/TimerObj",
                          "HUD/Top/LowFuelText", "HUD/Hintpanel", "HUD/ClientPanel", "HUD/ActionButton",
                          "HUD/PhoneButton"})
      Show(p);
    Say("HUD/Hinttext", "Asha paid. Check your phone for the next ride");
    Say("HUD/ClientPanel/ClientName", "Ravi");
    Say("HUD/ClientPanel/ClientDetail", "Airport, and fast!");
    Say("HUD/ClientPanel/TimePenality", "60 seconds");
    Say("HUD/ClientPanel/Crashpenality", "-10 coins per crash");
    Say("HUD/Top/CrashMeter/CrashPercent", "100%");
    Say("HUD/Top/Coins/CoinsText", "-12340");
  }
};

// One situation of the HUD. setUp runs once on a freshly loaded HUD, and the result is then
// measured at each window size.
struct State {
  const char* name;
  std::function<void(HudTest&)> setUp;
  // Also picks the checks: with null the readouts must stay uncovered, with a path the panel must
  // fill the window and own every reachable control.
  const char* modal;  // the panel that must take every click, or null
};

// gtest finds this by argument lookup and prints the name; without it a failure would show the
// struct's raw bytes.
void PrintTo(const State& s, std::ostream* os) { *os << s.name; }

// Adds the parameter to HudTest by a mixin, so the plain fixture stays usable with TEST_F for the
// speedometer.
class HudStates : public HudTest, public ::testing::WithParamInterface<State> {};

// Edges that only touch give 0. Both sides must be positive before multiplying, or two rectangles
// apart on both axes, say by -5 and -5, would report an area of 25.
float OverlapArea(const desktop::ScreenRect& a, const desktop::ScreenRect& b) {
  float w = std::min(a.x1, b.x1) - std::max(a.x0, b.x0), h = std::min(a.y1, b.y1) - std::max(a.y0, b.y0);
  return w > 0 && h > 0 ? w * h : 0;
}

std::string Name(const engine::GameObject* go) {
  std::string path = go->name();
  for (const engine::Transform* t = go->transform().parent(); t; t = t->parent())
    path = t->gameObject().name() + "/" + path;
  return path;
}

// The controls a pointer can reach now: a pressable button or a movable
// slider that some point of its rectangle hands the pointer to. One that
// only part of its rectangle reaches is half hidden under something else.
std::vector<const desktop::UiItem*> Reachable(const std::vector<desktop::UiItem>& items,
                                              std::vector<const desktop::UiItem*>* halfHidden = nullptr) {
  // The returned pointers, and those in halfHidden, point into items, so that vector must outlive
  // them and must not be resized.
  std::vector<const desktop::UiItem*> out;
  for (const desktop::UiItem& i : items) {
    auto* b = i.go->GetComponent<engine::Button>();
    auto* sl = i.go->GetComponent<engine::Slider>();
    // A slider's canvas group is asked about here separately, so a slider in a locked group is
    // left out.
    bool control = (b && b->enabled() && b->IsPressable()) ||
                   (sl && sl->enabled() && sl->interactable && engine::CanvasGroup::AllowsInteraction(*i.go));
    if (!control) continue;
    int reached = 0, samples = 0;
    // Probes a 7 by 7 grid at the eighths of the rectangle: one from 0 to 80 is sampled at 10, 20
    // up to 70. The edges are left out, so a neighbour that merely touches does not count as
    // cover.
    for (int gy = 1; gy < 8; ++gy)
      for (int gx = 1; gx < 8; ++gx, ++samples) {
        engine::Vec2 p{i.rect.x0 + (i.rect.x1 - i.rect.x0) * gx / 8, i.rect.y0 + (i.rect.y1 - i.rect.y0) * gy / 8};
        reached += b ? desktop::ButtonAt(items, p) == b : desktop::SliderAt(items, p) == sl;
      }
    // A control that no sample reaches is dropped without a failure, since lying wholly behind a
    // panel is allowed. One reached at 30 of 49 points goes into both lists.
    if (reached) out.push_back(&i);
    if (reached && reached < samples && halfHidden) halfHidden->push_back(&i);
  }
  return out;
}

TEST_P(HudStates, NothingOverlaps_AtEveryAspect) {
  LoadHud();
  GetParam().setUp(*this);
  for (const Aspect& a : kAspects) {
    SCOPED_TRACE(std::string("window ") + a.name);
    // Collected anew for each size, because the rectangles depend on the window. The checks below
    // treat later items as lying on top of earlier ones.
    std::vector<desktop::UiItem> items = desktop::CollectUi(eng->scenes(), a.width, a.height);
    std::vector<const desktop::UiItem*> halfHidden;
    std::vector<const desktop::UiItem*> controls = Reachable(items, &halfHidden);
    // Stops the test, because with no controls the loops below would have nothing to check and
    // would pass.
    ASSERT_FALSE(controls.empty()) << "no control can be pressed: the state left the player stuck";
    // A control over the whole window ("tap anywhere to skip") is a backdrop, not a neighbour.
    auto backdrop = [&](const desktop::UiItem* c) {
      return c->rect.x0 <= 0 && c->rect.y0 <= 0 && c->rect.x1 >= a.width && c->rect.y1 >= a.height;
    };
    for (const desktop::UiItem* c : halfHidden)
      if (!backdrop(c)) ADD_FAILURE() << Name(c->go) << " is half hidden under something";

    // What the player reads while driving stays in view: nothing that shows is laid over it.
    if (!GetParam().modal)
      for (size_t k = 0; k < items.size(); ++k) {
        // Only the readout's own object matches by name; its children are spared as possible
        // covers by the Related test below.
        if (!IsReadout(items[k].go)) continue;
        for (size_t m = k + 1; m < items.size(); ++m)
          if (items[m].blocksPointer && Visible(items[m]) && !Related(items[m].go, items[k].go)) {
            EXPECT_EQ(OverlapArea(items[k].rect, items[m].rect), 0)
                << Name(items[m].go) << " covers " << Name(items[k].go);
          }
      }

    // Starting j after i visits each pair once and never compares a control with itself.
    for (size_t i = 0; i < controls.size(); ++i)
      for (size_t j = i + 1; j < controls.size(); ++j) {
        if (Related(controls[i]->go, controls[j]->go) || backdrop(controls[i]) || backdrop(controls[j])) continue;
        EXPECT_EQ(OverlapArea(controls[i]->rect, controls[j]->rect), 0)
            << Name(controls[i]->go) << " lies on " << Name(controls[j]->go);
      }
    for (const desktop::UiItem* c : controls) {
      EXPECT_GE(c->rect.x0, 0) << Name(c->go) << " is off the left edge";
      EXPECT_GE(c->rect.y0, 0) << Name(c->go) << " is off the top edge";
      EXPECT_LE(c->rect.x1, a.width) << Name(c->go) << " is off the right edge";
      EXPECT_LE(c->rect.y1, a.height) << Name(c->go) << " is off the bottom edge";
    }

    // Texts in front (not under a panel): inside their box, and clear of controls and other texts.
    struct Shown {
      const desktop::UiItem* item;
      // The box around the drawn glyphs, which can be smaller than the item's rectangle or stick
      // out of it.
      desktop::ScreenRect ink;
    };
    std::vector<Shown> texts;
    for (size_t k = 0; k < items.size(); ++k) {
      const desktop::UiItem& t = items[k];
      auto* text = t.go->GetComponent<engine::Text>();
      if (!text || !text->enabled() || text->text.empty() || t.alpha < 0.05f) continue;
      desktop::TextLayout layout = front->ui().LayoutText(t);
      // The centre alone decides whether a text is behind a panel. A text covered only at its edge
      // stays in the list and goes on to the overlap checks.
      engine::Vec2 centre{(layout.ink.x0 + layout.ink.x1) / 2, (layout.ink.y0 + layout.ink.y1) / 2};
      bool covered = false;
      for (size_t m = k + 1; m < items.size() && !covered; ++m)
        covered = Visible(items[m]) && items[m].blocksPointer && items[m].rect.Contains(centre) &&
                  !Related(items[m].go, t.go);
      if (covered) continue;
      // Allows 2 units on each side: in a box starting at 100, ink from 98.5 passes and ink from
      // 97 fails.
      const float slack = 2;
      EXPECT_TRUE(layout.ink.x0 >= t.rect.x0 - slack && layout.ink.x1 <= t.rect.x1 + slack &&
                  layout.ink.y0 >= t.rect.y0 - slack && layout.ink.y1 <= t.rect.y1 + slack)
          << "\"" << text->text << "\" (" << Name(t.go) << ") spills out of its box: " << layout.lines.size()
          << " lines";
      texts.push_back({&t, layout.ink});
    }
    for (const Shown& t : texts) {
      for (const desktop::UiItem* c : controls)
        if (!Related(c->go, t.item->go) && !backdrop(c)) {
          EXPECT_EQ(OverlapArea(t.ink, c->rect), 0)
              << "\"" << t.item->go->GetComponent<engine::Text>()->text << "\" is cut by " << Name(c->go);
        }
      // Both pointers lead into the same items vector, so comparing them gives an order: each pair
      // is reported once and no text meets itself.
      for (const Shown& u : texts)
        if (t.item < u.item && !Related(t.item->go, u.item->go)) {
          EXPECT_EQ(OverlapArea(t.ink, u.ink), 0) << "\"" << t.item->go->GetComponent<engine::Text>()->text
                                                  << "\" runs into \"" << u.item->go->GetComponent<engine::Text>()->text
                                                  << "\"";
        }
    }

    if (const char* modal = GetParam().modal) {
      engine::GameObject* panel = Find(modal);
      for (const desktop::UiItem* c : controls)
        EXPECT_TRUE(IsAncestor(panel, c->go)) << Name(c->go) << " can still be pressed beside " << modal;
      // Finds the panel's own item, whose rectangle must span the window: at 2560x1080 it has to
      // reach from 0 or less to at least 2560 across.
      const desktop::UiItem* backdrop = nullptr;
      for (const desktop::UiItem& i : items)
        if (i.go == panel) backdrop = &i;
      ASSERT_NE(backdrop, nullptr);
      EXPECT_TRUE(backdrop->rect.x0 <= 0 && backdrop->rect.y0 <= 0 && backdrop->rect.x1 >= a.width &&
                  backdrop->rect.y1 >= a.height)
          << modal << " leaves part of the game uncovered";
      auto* dim = panel->GetComponent<engine::Image>();
      ASSERT_NE(dim, nullptr) << modal << " has no backdrop";
      // Looks at the image's own colour alone; the item's alpha is not multiplied in as it is in
      // Visible.
      EXPECT_GE(dim->color.a, 0.7f) << modal << " is see-through";
    }
  }
}

// Does not start from Driving: the real controls are swapped for the dummy set, and each dummy
// button is then switched on by itself under its container.
void FirstTutorial(HudTest& t) {
  t.Show("HUD/Controls/RealControls", false);
  t.Show("HUD/Controls/DummyControls");
  for (const char* b : {"Reverse", "HandBrake", "LeftIndicator", "RightIndicator", "Horn"})
    t.Show(std::string("HUD/Controls/DummyControls/") + b);
  t.Show("HUD/Hintpanel");
  t.Say("HUD/Hinttext", "Follow pop up instructions on Buttons");
  t.Show("HUD/Top/FuelGauge");
  t.Show("HUD/PhoneButton");
  t.Show("HUD/PhoneFirstHint");
}

// The offer and the ride app take turns, so app switches one on and the other off. The hints are
// shown together with the open phone to test the most crowded screen.
void PhoneOpen(HudTest& t, bool app) {
  t.Driving();
  t.Show("HUD/UberHint");
  t.Show("HUD/PhoneFirstHint");
  t.Show("HUD/Phone");
  t.Show("HUD/PhoneHint");
  t.Show("HUD/Phone/AppMain/RidePopUp", !app);
  t.Show("HUD/Phone/AppMain/MobApp", app);
}

INSTANTIATE_TEST_SUITE_P(
    Desktop, HudStates,
    ::testing::Values(
        State{"Driving", [](HudTest& t) { t.Driving(); }, nullptr},
        State{"DrivingWithPhoneHints",
              [](HudTest& t) {
                t.Driving();
                t.Show("HUD/UberHint");
              },
              nullptr},
        State{"FirstTutorial", FirstTutorial, nullptr},
        State{"PhoneOffer", [](HudTest& t) { PhoneOpen(t, false); }, nullptr},
        State{"PhoneRideApp", [](HudTest& t) { PhoneOpen(t, true); }, nullptr},
        State{"Cutscene",
              [](HudTest& t) {
                t.Driving();
                // Locks only what lies under HUD/Controls. The two skip objects sit directly under
                // HUD, so they can still be pressed and the state keeps a reachable control.
                t.Focus();
                t.Show("HUD/CutsceneSkipFullscreen");
                t.Show("HUD/CutsceneSkip");
              },
              nullptr},
        State{"Dialogue",
              [](HudTest& t) {
                t.Driving();
                t.Focus();
                // Show only switches an object on, so the scale is written here to measure the box
                // at full size whatever scale it was loaded with.
                t.Find("HUD/DialogueBox")->transform().setLocalScale({1, 1, 1});
                t.Show("HUD/DialogueBox/Content");
                t.Say("HUD/DialogueBox/Content/Name", "Asha");
                t.Say("HUD/DialogueBox/Content/Line", "Namaste, bhaiya! Will you take me to the market?");
              },
              nullptr},
        State{"FuelOffer",
              [](HudTest& t) {
                // The driving HUD stays up beneath the panel, as in the other modal states;
                // otherwise there would be little beside it for a click to reach.
                t.Driving();
                t.Show("HUD/FuelPanel");
              },
              "HUD/FuelPanel"},
        State{"NotEnoughCoins",
              [](HudTest& t) {
                t.Driving();
                t.Show("HUD/NotEnoughAmount");
              },
              "HUD/NotEnoughAmount"},
        State{"Paused",
              [](HudTest& t) {
                t.Driving();
                t.Show("HUD/PausePanel");
              },
              "HUD/PausePanel"},
        State{"MissionComplete",
              [](HudTest& t) {
                t.Driving();
                t.Show("HUD/MissionCompletePanel");
                t.Say("HUD/MissionCompletePanel/MissionRewardTxt", "200");
              },
              "HUD/MissionCompletePanel"},
        State{"MissionFailed",
              [](HudTest& t) {
                t.Driving();
                t.Show("HUD/MissionFailedPanel");
                t.Say("HUD/MissionFailedPanel/MissionFailedText", "You Cancelled all Rides there are no further Rides");
              },
              "HUD/MissionFailedPanel"},
        State{"SkipAlert",
              [](HudTest& t) {
                t.Driving();
                t.Show("HUD/SkipAlertBG");
              },
              "HUD/SkipAlertBG"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- speedometer

// The needle turns one degree per unit from straight up; the dial's numbers
// must sit where it points for their speed.
TEST_F(HudTest, Speedometer_NeedlePointsAtTheNumberForEachSpeed) {
  LoadHud();
  engine::GameObject* needle = Find("HUD/Speedometer/NeedleHub/KMH_Needle");
  ASSERT_NE(needle, nullptr);
  int labels = 0;
  for (int v = 0; v <= 200; v += 10) {
    engine::Vec3 e = needle->transform().localEulerAngles();
    // Positive angles turn counter-clockwise, so the speed is negated to turn the needle
    // clockwise. The other two angles are kept as they were.
    needle->transform().setLocalEulerAngles({e.x, e.y, -float(v)});  // what the HUD's needle update writes
    // Must follow the rotation, because the needle's angle is read from the collected items.
    std::vector<desktop::UiItem> items = desktop::CollectUi(eng->scenes(), 1280, 720);
    const desktop::UiItem* hand = nullptr;
    const desktop::UiItem* number = nullptr;
    for (const desktop::UiItem& i : items) {
      if (i.go == needle) hand = &i;
      auto* t = i.go->GetComponent<engine::Text>();
      // The whole text must match, so speed 20 does not pick up the label 120 or 200.
      if (t && t->text == std::to_string(v) && IsUnder(i.go, "Speedometer")) number = &i;
    }
    ASSERT_NE(hand, nullptr);
    // Not every step of ten needs a number on the dial; the count after the loop makes sure that
    // enough were found.
    if (!number) continue;
    ++labels;
    // Screen y grows downwards, so both offsets from the pivot are negated below. A number 100 to
    // the right of the pivot and level with it gives atan2(-100, 0), or -90 degrees, matching the
    // needle at speed 90.
    engine::Vec2 c{(number->rect.x0 + number->rect.x1) / 2, (number->rect.y0 + number->rect.y1) / 2};
    // Screen angle counter-clockwise from straight up, as the needle's.
    float towards = std::atan2(-(c.x - hand->pivot.x), -(c.y - hand->pivot.y)) * 180 / float(M_PI);
    EXPECT_NEAR(towards, hand->angle, 2.0f) << "the number " << v << " is not where the needle points at " << v;
  }
  // Without this a dial with no numbers would pass, as every speed would be skipped.
  EXPECT_GE(labels, 5) << "the dial has no scale to read the speed from";
}

}  // namespace
