/*
 * Tests the shop where a driver's skins are viewed, bought and selected. DriverScene builds the
 * scene as JSON and DriverShop::Open stores the coins, loads it and runs one step; the tests then
 * call the shop's methods as its buttons would. skinsassign picks the skin on show, and the buy
 * and select calls act on that one, so it has to come first unless skin 0 is meant. Coins,
 * ownership and the selection are kept in the prefs store, which the tests also use to prepare a
 * state before opening the shop.
 */
#include <gtest/gtest.h>

#include <limits>

#include "menus/character_customization.h"
#include "platform/assets/asset.h"
#include "platform/particles/particle_system.h"
#include "platform/persist/prefs_store.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "support/engine_fixture.h"

using namespace engine;
using testing_support::EngineTest;

namespace {

// One driver's shop with four skins (prices 0, 300, 500, 800) and its list buttons.
std::string DriverScene(const char* characterName) {
  // Builds the characterskins list, one entry per price. Skin 2, for example, gets price 500, a
  // texture of width 5 and the object with id 32, named Skin2, as its button. The widths differ,
  // so no two skins have the same texture.
  std::string skins;
  const int prices[] = {0, 300, 500, 800};
  for (int i = 0; i < 4; ++i) {
    skins += (i ? ", " : "") + std::string(R"({"index": )") + std::to_string(i) + R"(, "price": )" +
             std::to_string(prices[i]) + R"(, "skin": {"new": "Texture2D", "fields": {"width": )" +
             std::to_string(i + 3) + R"(}}, "buttons": {"ref": )" + std::to_string(30 + i) + "}}";
  }
  // The name is pasted between quotes as it is, so it must not contain a quote or a backslash.
  return R"({"scene": "Drivers", "objects": [
    {"id": 1, "name": "Price", "components": [{"type": "Text"}]},
    {"id": 2, "name": "Coins", "components": [{"type": "Text"}]},
    {"id": 3, "name": "NotEnoughCoins", "active": false},
    {"id": 4, "name": "Select", "components": [{"type": "Button"}]},
    {"id": 5, "name": "Buy", "active": false, "components": [{"type": "Button"}]},
    {"id": 13, "name": "LoadingPanel", "active": false},
    {"id": 14, "name": "LoadingSlider", "components": [{"type": "Slider"}]},
    {"id": 15, "name": "Loading", "components": [{"type": "Loading", "fields": {
      "loading": {"ref": 13}, "loadingSlider": {"ref": 14}}}]},
    {"id": 16, "name": "Confetti", "components": [{"type": "ParticleSystem", "fields": {
      "playOnAwake": false, "looping": false, "duration": 1}}]},
    {"id": 30, "name": "Skin0"}, {"id": 31, "name": "Skin1"}, {"id": 32, "name": "Skin2"}, {"id": 33, "name": "Skin3"},
    {"id": 40, "name": "Shop", "components": [{"type": "CharacterCustomization", "fields": {
      "material": {"new": "Material"},
      "m_defauttexture": {"new": "Texture2D", "fields": {"width": 16}},
      "Pricetxt": {"ref": 1}, "coinstext": {"ref": 2}, "Notenoughcoins": {"ref": 3}, "confetiPaticle": {"ref": 16},
      "SelectBtn": {"ref": 4}, "BuyBtn": {"ref": 5}, "CharacterName": ")" +
         std::string(characterName) + R"(", "characterskins": [)" + skins + "]}}]}]}";
}

class DriverShop : public EngineTest {
 protected:
  // The coins are stored before the load, so the shop finds them when it starts. Anything else a
  // test needs in the store must likewise be written before this call. The name becomes the first
  // part of the ownership keys.
  void Open(int coins = 0, const char* name = "Rani") {
    eng->prefs().SetInt("coins", coins);
    LoadJson(DriverScene(name));
    Step();
  }
  CharacterCustomization* shop() { return Get<CharacterCustomization>("Shop"); }
  std::string text(const char* path) { return Get<Text>(path)->text; }
  bool shown(const char* path) { return Find(path)->activeSelf(); }
  // Buttons grow and shrink evenly, so the x scale is enough.
  float scaleOf(int skin) { return Find("Skin" + std::to_string(skin))->transform().localScale().x; }
  std::shared_ptr<Texture2D> shownTexture() { return shop()->material->mainTexture; }
};

TEST_F(DriverShop, FreshInstall_ShowsSkinZeroOwnedAndTheOthersForSale) {
  Open(50);
  EXPECT_EQ(text("Price"), "Owned");
  EXPECT_TRUE(shown("Select"));
  EXPECT_FALSE(shown("Buy"));
  EXPECT_EQ(shownTexture(), shop()->m_defauttexture);
  EXPECT_EQ(text("Coins"), "50");
  EXPECT_TRUE(log->Contains("No Analytics On Character Selection"));
  // Skin 0 is owned from the start and has no price to show, so its slot is empty and the loop
  // begins at 1.
  const char* prices[] = {"", "300", "500", "800"};
  for (int i = 1; i < 4; ++i) {
    shop()->skinsassign(i);
    EXPECT_EQ(text("Price"), prices[i]) << "skin " << i;
    EXPECT_TRUE(shown("Buy")) << "skin " << i;
    EXPECT_FALSE(shown("Select")) << "skin " << i;
    EXPECT_EQ(shownTexture(), shop()->characterskins[i].skin) << "the outfit shows before it is bought";
  }
}

// The coins left are those after both presses of Buy, not after the first.
struct BuyCase {
  const char* name;
  int coins;
  bool bought;
  int coinsAfter;
};

class DriverPurchase : public DriverShop, public ::testing::WithParamInterface<BuyCase> {};

TEST_P(DriverPurchase, Buy_PaysThePriceOnceOrShowsTheNotEnoughCoinsPanel) {
  const BuyCase& c = GetParam();
  // The short name makes the ownership key of skin 2 "P2".
  Open(c.coins, "P");
  shop()->skinsassign(2);  // price 500
  shop()->buyF();
  // With 1200 coins, one payment leaves 700 and a second would leave 200. With exactly 500 the
  // purse is empty by now, yet the NotEnoughCoins panel must stay closed, since the skin is
  // already owned.
  shop()->buyF();  // a second press never pays twice
  EXPECT_EQ(eng->prefs().GetInt("coins"), c.coinsAfter);
  EXPECT_EQ(eng->prefs().GetInt("P2"), c.bought ? 1 : 0) << "ownership key is CharacterName + skin number";
  EXPECT_EQ(text("Price"), c.bought ? "Owned" : "500");
  EXPECT_EQ(shown("Select"), c.bought);
  EXPECT_EQ(shown("Buy"), !c.bought);
  EXPECT_EQ(shown("NotEnoughCoins"), !c.bought);
  EXPECT_EQ(Get<ParticleSystem>("Confetti")->isPlaying(), c.bought) << "confetti only for a purchase";
  if (c.bought) {
    EXPECT_EQ(text("Coins"), std::to_string(c.coinsAfter));
  }
}

INSTANTIATE_TEST_SUITE_P(Price500, DriverPurchase,
                         ::testing::Values(BuyCase{"MoreThanThePrice", 1200, true, 700},
                                           BuyCase{"ExactlyThePrice", 500, true, 0},
                                           BuyCase{"OneCoinShort", 499, false, 499}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DriverShop, OwnedSkin_IsShownOwnedOnALaterVisit) {
  // The key is Open's default name followed by the skin number, so skin 3 counts as bought before
  // the shop starts.
  eng->prefs().SetInt("Rani3", 1);
  Open(0);
  shop()->skinsassign(3);
  EXPECT_EQ(text("Price"), "Owned");
  EXPECT_TRUE(shown("Select"));
  EXPECT_TRUE(shop()->characterskins[3].Ispurchased);
  // The player has 0 coins and the skin costs 800, so a real attempt to buy would open the panel.
  // That it stays closed shows that ownership is checked first.
  shop()->buyM();
  EXPECT_FALSE(shown("NotEnoughCoins")) << "an owned skin is not bought again";
}

// The driver is the number expected under "Driver", and skinKey names the entry that holds the
// chosen skin, a different one for each driver.
struct SelectCase {
  const char* name;
  bool male;
  int skin;
  int driver;
  const char* skinKey;
};

class DriverSelect : public DriverShop, public ::testing::WithParamInterface<SelectCase> {};

TEST_P(DriverSelect, Select_StoresDriverAndSkinThenLoadsTheRickshawShop) {
  const SelectCase& c = GetParam();
  // Skin 3 is for sale by default, so it is marked as owned for the male row. Skin 0 in the female
  // row needs no such entry.
  eng->prefs().SetInt("Rani3", 1);
  Open();
  shop()->skinsassign(c.skin);
  c.male ? shop()->SelectM() : shop()->SelectF();
  // The fallback of -1 tells a missing key from a stored 0, which is the expected value for the
  // female driver and for skin 0.
  EXPECT_EQ(eng->prefs().GetInt("Driver", -1), c.driver);
  EXPECT_EQ(eng->prefs().GetInt(c.skinKey, -1), c.skin);
  EXPECT_TRUE(log->Contains("No Ads")) << "an interstitial is requested after the load starts";
  Step(2);
  EXPECT_EQ(eng->scenes().activeScene()->name(), "Rikshawselection");
}

INSTANTIATE_TEST_SUITE_P(Cases, DriverSelect,
                         ::testing::Values(SelectCase{"MaleSkin3", true, 3, 1, "MaleIs"},
                                           SelectCase{"FemaleSkin0", false, 0, 0, "FemaleIs"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DriverShop, ShowingAnotherSkin_ScalesTheButtonsWithinAFifthOfASecond) {
  Open();
  // The full length of the animation, so the button must have reached its final scale.
  RunSeconds(0.2);
  EXPECT_NEAR(scaleOf(0), 1.15f, 1e-4) << "the first skin's button grows at scene start";
  shop()->skinsassign(2);
  // Halfway through, the old button has begun to shrink from 1.15 but is not yet at 1, and the new
  // one has not yet reached 1.15. This rules out a sudden jump.
  RunSeconds(0.1);
  EXPECT_GT(scaleOf(0), 1.0f);
  EXPECT_LT(scaleOf(2), 1.15f);
  RunSeconds(0.1);
  EXPECT_NEAR(scaleOf(0), 1.0f, 1e-4);
  EXPECT_NEAR(scaleOf(2), 1.15f, 1e-4);
  EXPECT_NEAR(scaleOf(1), 1.0f, 1e-4);
}

TEST_F(DriverShop, ShowingTheSameSkinAgain_KeepsItsButtonLarge) {
  Open();
  shop()->skinsassign(1);
  // The skin being left and the skin being shown are the same one here, so shrinking the old
  // button must not win over growing the new one.
  shop()->skinsassign(1);
  RunSeconds(0.3);
  EXPECT_NEAR(scaleOf(1), 1.15f, 1e-4);
}

TEST_F(DriverShop, WatchVideo_PaysAtOnceWithoutAnAdService) {
  Open(10);
  shop()->WatchVideo(100);
  EXPECT_TRUE(log->Contains("No Rewarded Ads"));
  EXPECT_EQ(eng->prefs().GetInt("coins"), 110);
  EXPECT_EQ(text("Coins"), "110");
}

TEST_F(DriverShop, SkinPositionOutOfRange_IsLoggedAndChangesNothing) {
  Open();
  // Shows a skin other than the first, so that falling back to skin 0 would be noticed as a
  // change. The log is cleared afterwards, which leaves the bad position as the only possible
  // source of an entry.
  shop()->skinsassign(1);
  log->Clear();
  shop()->skinsassign(9);
  EXPECT_EQ(text("Price"), "300");
  EXPECT_EQ(shownTexture(), shop()->characterskins[1].skin);
  ASSERT_EQ(log->entries().size(), 1u);
  EXPECT_EQ(log->entries()[0].level, LogLevel::Warning);
}


TEST_F(DriverShop, WatchVideo_AtTheTopOfTheIntRange_StopsThere) {
  // Leaves room for 10 more coins, so the reward of 100 would go 90 past the largest int. The
  // stored number and the label must both stop at the maximum.
  Open(std::numeric_limits<int>::max() - 10);
  shop()->WatchVideo(100);
  EXPECT_EQ(eng->prefs().GetInt("coins"), std::numeric_limits<int>::max());
  EXPECT_EQ(text("Coins"), std::to_string(std::numeric_limits<int>::max()));
}

}  // namespace
