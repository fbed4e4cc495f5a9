/*
 * Loads the game's real menu scenes by name and checks that their content fits the code that uses
 * it. MenuScenes runs the same start-up and coin badge checks over four scenes, MenuContent
 * inspects the data of single screens, and ShopConfetti buys a skin through the real buttons.
 * Unlike tests that build their own JSON, these fail when a scene is edited wrongly, for instance
 * when a reference, price or button binding is lost. Object paths such as the coin badge's are
 * therefore part of what is tested, and renaming an object in a scene breaks them.
 */
#include <gtest/gtest.h>

#include <set>

#include "core/loading.h"
#include "menus/character_customization.h"
#include "menus/level_selection.h"
#include "menus/rikshaw_customization.h"
#include "menus/ui_all.h"
#include "platform/core/hook_list.h"
#include "platform/particles/particle_system.h"
#include "platform/persist/prefs_store.h"
#include "platform/services/services.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "support/engine_fixture.h"

using namespace engine;
using testing_support::EngineTest;

namespace {

// The name serves both as the scene to load and as the test's name suffix, so it has to stay free
// of spaces and punctuation.
struct ShippedScene {
  const char* name;
  const char* startLine;  // what the screen reports when no analytics service is around
};

class MenuScenes : public EngineTest, public ::testing::WithParamInterface<ShippedScene> {};

TEST_P(MenuScenes, Load_StartsWithoutWarningsOrErrors) {
  // The platform's services are there, as in the game; the splash's ad objects are not.
  Services::Start(*eng, {true});
  eng->scenes().LoadNow(GetParam().name);
  Step(3);
  // Warnings matter as well as errors here, so each entry logged during loading and the three
  // steps must be plain information.
  for (const LogEntry& e : log->entries())
    EXPECT_EQ(e.level, LogLevel::Info) << GetParam().name << ": " << e.text;
  EXPECT_TRUE(log->Contains(GetParam().startLine));
  EXPECT_NE(FindObjectOfType<Loading>(), nullptr) << "menu scenes hold the menu loader";
}

TEST_P(MenuScenes, CoinBadge_ShowsTheBalance) {
  // The balance is stored before loading so that the badge can pick it up as the scene starts.
  eng->prefs().SetInt("coins", 1234);
  eng->scenes().LoadNow(GetParam().name);
  Step(2);
  auto* badge = Get<Text>("Canvas/CoinsPanel/CoinsText");
  ASSERT_NE(badge, nullptr);
  EXPECT_EQ(badge->text, "1234") << GetParam().name << "'s coin badge does not show the balance";
}

INSTANTIATE_TEST_SUITE_P(Shipped, MenuScenes,
                         ::testing::Values(ShippedScene{"MainMenu", "Analytics"},
                                           ShippedScene{"LevelSelection", "Analytics not working in Level Selection"},
                                           ShippedScene{"CharacterSelection", "No Analytics On Character Selection"},
                                           ShippedScene{"Rikshawselection", "No Analytics"}),
                         [](const auto& info) { return std::string(info.param.name); });

class MenuContent : public EngineTest {};

TEST_F(MenuContent, MainMenu_HasAPrivacyPolicyAddress) {
  eng->scenes().LoadNow("MainMenu");
  auto* menu = FindObjectOfType<UiAll>();
  ASSERT_NE(menu, nullptr);
  // rfind with position 0 can match only at the very start, so it returns 0 for a link with this
  // prefix and npos for any other text, including an empty one.
  EXPECT_EQ(menu->pirvacyPolicyLink.rfind("https://", 0), 0u) << menu->pirvacyPolicyLink;
}

TEST_F(MenuContent, LevelSelection_HasFiveButtonsEachBoundToItsLevel) {
  eng->scenes().LoadNow("LevelSelection");
  auto* screen = FindObjectOfType<LevelSelection>();
  ASSERT_NE(screen, nullptr);
  ASSERT_EQ(screen->levelButttons.size(), 5u);
  for (int i = 0; i < 5; ++i) {
    const HookList& hooks = screen->levelButttons[i]->onClick;
    // Exactly one bound call is required, as a second binding would make one press do two things;
    // this also makes reading calls()[0] valid.
    ASSERT_EQ(hooks.callCount(), 1u) << "button " << i;
    EXPECT_EQ(hooks.calls()[0].arg.asInt(), i) << "button " << i << " must choose level " << i;
  }
}

TEST_F(MenuContent, DriverShop_HasAFemaleAndAMaleDriverWithFourSkinsEach) {
  eng->scenes().LoadNow("CharacterSelection");
  auto shops = FindObjectsOfType<CharacterCustomization>();
  ASSERT_EQ(shops.size(), 2u);
  // The set drops duplicates, so two shops with the same CharacterName would leave one entry and
  // fail the size check after the loop.
  std::set<std::string> prefixes;
  for (CharacterCustomization* shop : shops) {
    prefixes.insert(shop->CharacterName);
    // Stopping here on a short list also protects the access to skin 0 that follows.
    ASSERT_GE(shop->characterskins.size(), 4u) << shop->CharacterName;
    EXPECT_EQ(shop->characterskins[0].price, 0) << "skin 0 is free";
    EXPECT_TRUE(shop->confetiPaticle) << shop->CharacterName << ": a purchase plays confetti";
    for (size_t i = 0; i < shop->characterskins.size(); ++i) {
      const Characterskins& s = shop->characterskins[i];
      // The levels index their outfit textures by the stored skin number.
      EXPECT_EQ(s.index, static_cast<int>(i)) << shop->CharacterName;
      EXPECT_TRUE(s.skin) << shop->CharacterName << " skin " << i;
      EXPECT_TRUE(s.buttons) << shop->CharacterName << " skin " << i;
    }
  }
  EXPECT_EQ(prefixes.size(), 2u) << "each driver needs its own ownership key prefix";
}

TEST_F(MenuContent, RickshawShop_HasAtLeastFourPaidPaints) {
  eng->scenes().LoadNow("Rikshawselection");
  auto* shop = FindObjectOfType<RikshawCustomization>();
  ASSERT_NE(shop, nullptr);
  ASSERT_GE(shop->VehicleCustomization.size(), 4u);
  EXPECT_TRUE(shop->m_default);
  EXPECT_TRUE(shop->Confetiparticle) << "a purchase plays confetti";
  for (size_t i = 0; i < shop->VehicleCustomization.size(); ++i) {
    const CustomizationData& d = shop->VehicleCustomization[i];
    // Records sit in the list from position 0 but are numbered from 1, because number 0 is the
    // default paint held in m_default. The first record therefore has SkinIndex 1.
    EXPECT_EQ(d.SkinIndex, static_cast<int>(i) + 1) << "paging shows skin numbers 1 to N";
    EXPECT_GT(d.Price, 0);
    EXPECT_TRUE(d.Skin);
  }
}

}  // namespace

namespace {

// Paths are looked up in the named scene. The skin button has to lead to a paid skin in a single
// press, since the test presses it once before buying.
struct ConfettiCase {
  const char* name;
  const char* scene;
  const char* skinButton;  // shows a paid skin
  const char* buyButton;
};

class ShopConfetti : public EngineTest, public ::testing::WithParamInterface<ConfettiCase> {};

TEST_P(ShopConfetti, Purchase_ShowersConfettiThatSettles) {
  // The coins have to cover the price of the skin shown; otherwise the purchase is refused and no
  // confetti appears.
  eng->prefs().SetInt("coins", 5000);
  eng->scenes().LoadNow(GetParam().scene);
  Step();
  ASSERT_TRUE(Get<Button>(GetParam().skinButton)->Press());
  ASSERT_TRUE(Get<Button>(GetParam().buyButton)->Press());
  // A few frames give the effect time to emit particles before they are counted.
  Step(10);
  auto* confetti = Get<ParticleSystem>("Confetti");
  EXPECT_GT(confetti->particleCount(), 0);
  // Three more seconds let the burst end and its particles die; a looping effect would still be
  // alive.
  RunSeconds(3);
  EXPECT_FALSE(confetti->isAlive()) << "one burst, not a looping effect";
}

INSTANTIATE_TEST_SUITE_P(Shipped, ShopConfetti,
                         ::testing::Values(ConfettiCase{"DriverShop", "CharacterSelection", "Canvas/FemalePanel/Skin1",
                                                        "Canvas/FemalePanel/BuyButton"},
                                           ConfettiCase{"RickshawShop", "Rikshawselection", "Canvas/RightButton",
                                                        "Canvas/BuyButton"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
