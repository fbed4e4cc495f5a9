/*
 * Tests the rickshaw paint shop in a scene generated from a list of paints: paging, prices,
 * ratings, buying, selecting and leaving. ShopScene turns the Paint records into JSON, and the
 * RickshawShop fixture opens that scene with a given balance and offers helpers to read labels and
 * page to a skin. Skin number 0 is the default paint, and numbers from 1 belong to the records.
 * Ownership lives in the preferences under "Unlock" plus the skin number, next to the shared coin
 * balance, so tests set up those keys before Open and read them back after an action.
 */
#include <gtest/gtest.h>

#include <limits>

#include <vector>

#include "menus/rikshaw_customization.h"
#include "platform/core/type_info.h"
#include "platform/particles/particle_system.h"
#include "platform/persist/prefs_store.h"
#include "platform/render/mesh_renderer.h"
#include "platform/ui/button.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "support/engine_fixture.h"

using namespace engine;
using testing_support::EngineTest;

namespace {

// One row of shop data. The skin number is given explicitly and not taken from the row's position,
// which lets a test leave gaps in the numbering.
struct Paint {
  int skinIndex, price;
  float speed, handling, brakes;
};

// A rickshaw shop with the given paints (material names "paint<SkinIndex>").
std::string ShopScene(const std::vector<Paint>& paints) {
  std::string records;
  for (size_t i = 0; i < paints.size(); ++i) {
    const Paint& p = paints[i];
    // snprintf cuts off what does not fit, which would leave broken JSON, so this buffer has to
    // grow if the record format gets much longer.
    char buf[400];
    // The skin number becomes the decimal of the red channel, so skin 2 gets 0.2 and the paints
    // differ in colour. %g prints six significant digits, which turns 0.1f into 0.1 without the
    // float's rounding error. Records after the first begin with a comma.
    std::snprintf(buf, sizeof buf,
                  R"(%s{"Skin": {"new": "Material", "fields": {"color": [0.%d, 0, 0, 1]}}, "SkinIndex": %d,
                     "Price": %d, "speed": %g, "Handling": %g, "Break": %g})",
                  i ? ", " : "", p.skinIndex, p.skinIndex, p.price, p.speed, p.handling, p.brakes);
    records += buf;
  }
  // Buy, NotEnoughCoins and LoadingPanel start inactive, so a test that finds one of them shown
  // knows that the shop switched it on. The confetti neither loops nor plays on its own, so if it
  // is playing, the shop started it.
  return R"({"scene": "Shop", "objects": [
    {"id": 1, "name": "SpeedSlider", "components": [{"type": "Slider", "fields": {"maxValue": 100}}]},
    {"id": 2, "name": "HandlingSlider", "components": [{"type": "Slider", "fields": {"maxValue": 100}}]},
    {"id": 3, "name": "BreakSlider", "components": [{"type": "Slider", "fields": {"maxValue": 100}}]},
    {"id": 4, "name": "SpeedText", "components": [{"type": "Text"}]},
    {"id": 5, "name": "HandlingText", "components": [{"type": "Text"}]},
    {"id": 6, "name": "BreakText", "components": [{"type": "Text"}]},
    {"id": 7, "name": "Body", "components": [{"type": "MeshRenderer"}]},
    {"id": 8, "name": "Price", "components": [{"type": "Text"}]},
    {"id": 9, "name": "Coins", "components": [{"type": "Text"}]},
    {"id": 10, "name": "Select", "components": [{"type": "Button"}]},
    {"id": 11, "name": "Buy", "active": false, "components": [{"type": "Button"}]},
    {"id": 12, "name": "NotEnoughCoins", "active": false},
    {"id": 13, "name": "LoadingPanel", "active": false},
    {"id": 14, "name": "LoadingSlider", "components": [{"type": "Slider"}]},
    {"id": 15, "name": "Loading", "components": [{"type": "Loading", "fields": {
      "loading": {"ref": 13}, "loadingSlider": {"ref": 14}}}]},
    {"id": 16, "name": "Confetti", "components": [{"type": "ParticleSystem", "fields": {
      "playOnAwake": false, "looping": false, "duration": 1}}]},
    {"id": 20, "name": "Shop", "components": [{"type": "RikshawCustomization", "fields": {
      "SpeedSlider": {"ref": 1}, "HandlingSlider": {"ref": 2}, "BreakSlider": {"ref": 3},
      "speedtxt": {"ref": 4}, "Handlintext": {"ref": 5}, "Breaktext": {"ref": 6}, "Body": {"ref": 7},
      "PriceTxt": {"ref": 8}, "Coinstxt": {"ref": 9}, "SelectBtn": {"ref": 10}, "BuyBtn": {"ref": 11},
      "NotEnoughCoins": {"ref": 12},
      "m_default": {"new": "Material", "fields": {"color": [0, 1, 0, 1]}}, "Confetiparticle": {"ref": 16},
      "VehicleCustomization": [)" +
         records + "]}}]}]}";
}

// Numbered 1 to 3 without gaps, with fractional ratings among them to exercise the number
// formatting.
const std::vector<Paint> kThreePaints = {{1, 500, 65, 62.5f, 55}, {2, 1000, 70.5f, 65, 0.1f}, {3, 1500, 80, 75, 70}};

class RickshawShop : public EngineTest {
 protected:
  // The balance is stored before the scene loads, and the Step lets the shop start, so the default
  // paint and the coin label are in place when this returns.
  void Open(int coins = 0, const std::vector<Paint>& paints = kThreePaints) {
    eng->prefs().SetInt("coins", coins);
    LoadJson(ShopScene(paints));
    Step();
  }
  RikshawCustomization* shop() { return Get<RikshawCustomization>("Shop"); }
  std::string text(const char* path) { return Get<Text>(path)->text; }
  bool shown(const char* path) { return Find(path)->activeSelf(); }
  // The shown skin number is private; read it as scene data would.
  int current() { return static_cast<int>(shop()->type()->FindField("current")->write(shop()).asInt()); }
  // Pages right until skin `n` is shown.
  void ShowSkin(int n) {
    // Paging goes right only, so reaching 0 from skin 1 passes 2 and 3 and then wraps. With three
    // records a full round takes four presses; the cap of 10 ends the loop if the number never
    // comes up.
    for (int guard = 0; current() != n && guard < 10; ++guard) shop()->Right();
    // A fatal failure here leaves this helper but not the test that called it, which goes on with
    // the wrong skin shown.
    ASSERT_EQ(current(), n);
  }
  // The numbers 60, 55 and 45 are not in the scene text; they are the shop's own ratings for the
  // default paint. The material is compared by identity with m_default.
  void ExpectDefaultShown() {
    EXPECT_EQ(text("Price"), "Owned");
    EXPECT_TRUE(shown("Select"));
    EXPECT_FALSE(shown("Buy"));
    EXPECT_EQ(Get<MeshRenderer>("Body")->material, shop()->m_default);
    EXPECT_EQ(text("SpeedText"), "60");
    EXPECT_EQ(text("HandlingText"), "55%");
    EXPECT_EQ(text("BreakText"), "45%");
  }
};

TEST_F(RickshawShop, Start_ShowsTheDefaultPaintAndTheBalance) {
  Open(320);
  ExpectDefaultShown();
  EXPECT_EQ(text("Coins"), "320");
  EXPECT_TRUE(log->Contains("No Analytics"));
  // The bars move to their values over time, so the test waits a little more than a second before
  // it compares them.
  RunSeconds(1.05);
  // The default's bars differ from its numbers.
  EXPECT_NEAR(Get<Slider>("SpeedSlider")->value(), 50, 1e-3);
  EXPECT_NEAR(Get<Slider>("HandlingSlider")->value(), 45, 1e-3);
  EXPECT_NEAR(Get<Slider>("BreakSlider")->value(), 45, 1e-3);
}

TEST_F(RickshawShop, PaidSkin_ShowsItsPaintPriceAndRatings) {
  Open();
  shop()->Right();
  shop()->Right();
  EXPECT_EQ(text("Price"), "1000");
  EXPECT_EQ(text("SpeedText"), "70.5");
  EXPECT_EQ(text("HandlingText"), "65%");
  EXPECT_EQ(text("BreakText"), "0.1%") << "floats in their shortest text form";
  // The second press shows skin 2, whose record is at position 1 in the list.
  EXPECT_EQ(Get<MeshRenderer>("Body")->material, shop()->VehicleCustomization[1].Skin);
  EXPECT_FALSE(shown("Select"));
  EXPECT_TRUE(shown("Buy")) << "the Buy button shows whether or not the player can afford it";
  RunSeconds(0.5);
  // Halfway through, the bar must lie strictly between the default's 50 and this paint's 70.5,
  // which shows that it slides and does not jump.
  float midway = Get<Slider>("SpeedSlider")->value();
  EXPECT_GT(midway, 50);
  EXPECT_LT(midway, 70.5);
  // Together with the half second above this makes 1.05 s, enough for the bars to settle.
  RunSeconds(0.55);
  EXPECT_NEAR(Get<Slider>("SpeedSlider")->value(), 70.5, 1e-3);
  EXPECT_NEAR(Get<Slider>("BreakSlider")->value(), 0.1, 1e-3);
}

// Three records and the default make a ring of four positions. From 0, "LLLL" visits 3, 2, 1 and
// 0, while "RRL" goes 1, 2 and back to 1.
struct PageCase {
  const char* name;
  const char* presses;  // L and R
  int expected;
};

class RickshawPaging : public RickshawShop, public ::testing::WithParamInterface<PageCase> {};

TEST_P(RickshawPaging, LeftAndRight_CycleThroughTheDefaultAndEveryRecord) {
  Open();
  // Any character other than L counts as a press to the right.
  for (const char* p = GetParam().presses; *p; ++p) *p == 'L' ? shop()->Left() : shop()->Right();
  EXPECT_EQ(current(), GetParam().expected);
  if (GetParam().expected == 0) {
    ExpectDefaultShown();
  } else {
    // The record for skin n is at index n - 1, so skin 3 reads kThreePaints[2] and expects 1500.
    // Position 0 has no record, which is why it is handled apart.
    EXPECT_EQ(text("Price"), std::to_string(kThreePaints[GetParam().expected - 1].price));
    EXPECT_TRUE(shown("Buy"));
  }
}

INSTANTIATE_TEST_SUITE_P(ThreeRecords, RickshawPaging,
                         ::testing::Values(PageCase{"RightOnce", "R", 1}, PageCase{"RightToTheLast", "RRR", 3},
                                           PageCase{"RightFromTheLastWrapsToDefault", "RRRR", 0},
                                           PageCase{"LeftFromDefaultWrapsToTheLast", "L", 3},
                                           PageCase{"LeftAllTheWayRound", "LLLL", 0},
                                           PageCase{"BackAndForth", "RRL", 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// The price is 500 throughout. The cases sit on both sides of the limit: 500 coins are enough and
// leave 0, while 499 are refused and stay untouched.
struct BuyCase {
  const char* name;
  int coins;
  bool bought;
  int coinsAfter;
};

class RickshawPurchase : public RickshawShop, public ::testing::WithParamInterface<BuyCase> {};

TEST_P(RickshawPurchase, Buy_PaysThePriceOnceOrShowsTheNotEnoughCoinsPanel) {
  const BuyCase& c = GetParam();
  Open(c.coins);
  ShowSkin(1);  // price 500
  shop()->Buy();
  EXPECT_EQ(eng->prefs().GetInt("coins"), c.coinsAfter);
  EXPECT_EQ(eng->prefs().GetInt("Unlock1"), c.bought ? 1 : 0);
  // A purchase and a refusal exclude each other, so each panel, label and button below follows
  // from the same flag.
  EXPECT_EQ(shown("NotEnoughCoins"), !c.bought);
  EXPECT_EQ(text("Price"), c.bought ? "Owned" : "500");
  EXPECT_EQ(shown("Select"), c.bought);
  EXPECT_EQ(shown("Buy"), !c.bought);
  EXPECT_EQ(Get<ParticleSystem>("Confetti")->isPlaying(), c.bought) << "confetti only for a purchase";
  if (c.bought) {
    EXPECT_EQ(text("Coins"), std::to_string(c.coinsAfter));
  }
  // Shown again later, the skin keeps what the purchase did.
  ShowSkin(0);
  // Going away and back makes the shop fill its labels afresh, so this reads the stored result and
  // not what Buy left on screen.
  ShowSkin(1);
  EXPECT_EQ(text("Price"), c.bought ? "Owned" : "500");
  EXPECT_EQ(shown("Select"), c.bought);
}

INSTANTIATE_TEST_SUITE_P(Price500, RickshawPurchase,
                         ::testing::Values(BuyCase{"MoreThanThePrice", 600, true, 100},
                                           BuyCase{"ExactlyThePrice", 500, true, 0},
                                           BuyCase{"OneCoinShort", 499, false, 499}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RickshawShop, Buy_OnAnOwnedSkinChangesNothing) {
  eng->prefs().SetInt("Unlock2", 1);
  // The balance is 0 while skin 2 costs 1000, so an attempt to charge for it would end in the
  // refusal panel checked below.
  Open(0);
  ShowSkin(2);
  EXPECT_EQ(text("Price"), "Owned") << "ownership comes from the preferences store";
  shop()->Buy();
  EXPECT_EQ(eng->prefs().GetInt("coins"), 0);
  EXPECT_FALSE(shown("NotEnoughCoins")) << "an owned skin is never refused for lack of coins";
}

TEST_F(RickshawShop, Buy_OnTheDefaultPaintBuysNothing) {
  Open(5000);
  ShowSkin(1);
  ShowSkin(0);  // skin 1's record is still the last one shown
  shop()->Buy();
  // If the remembered record of skin 1 were charged, the balance would drop to 4500 and Unlock1
  // would become 1.
  EXPECT_EQ(eng->prefs().GetInt("coins"), 5000);
  EXPECT_EQ(eng->prefs().GetInt("Unlock1"), 0);
}

TEST_F(RickshawShop, WatchVideo_PaysAtOnceWithoutAnAdService) {
  Open(20);
  shop()->WatchVideo(100);
  EXPECT_TRUE(log->Contains("No rewarded ads"));
  EXPECT_EQ(eng->prefs().GetInt("coins"), 120);
  EXPECT_EQ(text("Coins"), "120");
}

struct SelectCase {
  const char* name;
  int skin;
  const char* line;
};

class RickshawSelect : public RickshawShop, public ::testing::WithParamInterface<SelectCase> {};

TEST_P(RickshawSelect, Select_StoresTheShownSkinAndStartsTheGame) {
  // Skin 3 has to be owned before the shop opens, as it is one of the two skins selected below;
  // the default needs no key.
  eng->prefs().SetInt("Unlock3", 1);
  Open();
  ShowSkin(GetParam().skin);
  shop()->Select();
  // 0 is a valid choice here, so the fallback is -1: it tells a stored default paint from a key
  // that was never written.
  EXPECT_EQ(eng->prefs().GetInt("currentskin", -1), GetParam().skin);
  EXPECT_TRUE(log->Contains(GetParam().line));
  EXPECT_TRUE(shown("LoadingPanel")) << "Gameplay loads through the menu loader";
}

INSTANTIATE_TEST_SUITE_P(Cases, RickshawSelect,
                         ::testing::Values(SelectCase{"DefaultPaint", 0, "currentRikshawskin0"},
                                           SelectCase{"OwnedPaint", 3, "currentRikshawskin3"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RickshawShop, Backbtn_ReturnsToTheDriverShop) {
  Open();
  shop()->Backbtn();
  Step(2);
  EXPECT_EQ(eng->scenes().activeScene()->name(), "CharacterSelection");
}

TEST_F(RickshawShop, SkinNumberWithoutARecord_ChangesNothing) {
  // Two records give positions 0 to 2, but their numbers are 1 and 5. At position 2 no SkinIndex
  // matches, so the number moves on while the price and the body keep showing skin 1.
  Open(0, {{1, 500, 65, 60, 55}, {5, 900, 70, 65, 60}});
  shop()->Right();
  shop()->Right();  // position 2 has no record: skin 1 stays on show
  EXPECT_EQ(current(), 2);
  EXPECT_EQ(text("Price"), "500");
  EXPECT_EQ(Get<MeshRenderer>("Body")->material, shop()->VehicleCustomization[0].Skin);
}


TEST_F(RickshawShop, WatchVideo_AtTheTopOfTheIntRange_StopsThere) {
  // The balance is 10 below the largest int, so adding 100 has to stop at the limit; wrapping
  // round would leave the player with a negative balance.
  Open(std::numeric_limits<int>::max() - 10);
  shop()->WatchVideo(100);
  EXPECT_EQ(eng->prefs().GetInt("coins"), std::numeric_limits<int>::max());
  EXPECT_EQ(text("Coins"), std::to_string(std::numeric_limits<int>::max()));
}

}  // namespace
