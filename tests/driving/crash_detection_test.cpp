/*
 * Checks what a crash costs the player: the meter, the coins, the sound and, at the limit, the
 * failed panel. Most tests store a balance, load the level and call the collision handler directly
 * through HitBy, reading the results without running a frame. One test instead lets the physics
 * step find the contact, to show when a meeting counts as new.
 */
#include <gtest/gtest.h>

#include <limits>

#include "driving/crash_detection.h"
#include "platform/core/transform.h"
#include "platform/persist/prefs_store.h"
#include "platform/physics/collider.h"
#include "platform/physics/collision.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "support/level_fixture.h"

using namespace engine;
using testing_support::LevelTest;

namespace {

class Crashes : public LevelTest {
 protected:
  // Another body meets the rickshaw, as the physics world reports it.
  void HitBy(const std::string& tag) {
    GameObject* other = GameObject::Create("Other");
    other->setTag(tag);
    Collision c;
    c.collider = other->AddComponent<BoxCollider>();
    Get<CrashDetection>("Rikshaw")->OnCollisionEnter(c);
    // Destruction is deferred, so the queue is run at once; otherwise the bodies of earlier hits
    // would still be waiting when the next one arrives.
    eng->Destroy(other);
    eng->ProcessDeferred();
  }
  float Meter() const { return Get<Slider>("HUD/CrashMeter")->value(); }
  std::string Percent() const { return Get<Text>("HUD/CrashPercent")->text; }
};

TEST_F(Crashes, NineteenCounted_95PercentAnd190CoinsThenTwentiethFails) {
  eng->prefs().SetInt("coins", 500);
  LoadLevel();
  EXPECT_FALSE(Active("HUD/CrashMeter")) << "hidden until the first counted crash";
  // Each counted hit adds 5 to the meter and takes 10 coins: 19 hits give 95 and 500 - 190 = 310.
  // The twentieth reaches 100, which fails the level.
  for (int i = 0; i < 19; ++i) HitBy("Car");
  EXPECT_TRUE(Active("HUD/CrashMeter"));
  EXPECT_FLOAT_EQ(Meter(), 95);
  EXPECT_EQ(Percent(), "95%");
  EXPECT_EQ(Coins(), 310);
  EXPECT_EQ(Get<Text>("HUD/Coins/CoinsText")->text, "310");
  EXPECT_EQ(log->Count("CollisionDetect"), 19);
  EXPECT_EQ(PlayedOn("Rikshaw"), std::vector<float>(19, 1.0f)) << "one crash sound at full volume each";
  EXPECT_FALSE(Active("HUD/FailedPanel"));
  HitBy("Car");
  EXPECT_EQ(Percent(), "100%");
  EXPECT_TRUE(Active("HUD/FailedPanel"));
  EXPECT_EQ(Get<Text>("HUD/FailedPanel/FailedText")->text, "You have cross crash limit rikshaw damaged");
  EXPECT_TRUE(log->Contains("Level1 Failed"));
}

struct IgnoredCase {
  const char* name;
  const char* tag;
  // Goes into detectCollisionCheck. Each row breaks a single condition: CountingOff keeps the Car
  // tag, while the other two keep counting on and change the tag.
  bool counting;
};

class IgnoredCrashes : public Crashes, public ::testing::WithParamInterface<IgnoredCase> {};

TEST_P(IgnoredCrashes, ChangeNothing) {
  eng->prefs().SetInt("coins", 50);
  LoadLevel();
  CrashDetection::crashDetection->detectCollisionCheck = GetParam().counting;
  HitBy(GetParam().tag);
  EXPECT_EQ(Coins(), 50);
  EXPECT_FALSE(Active("HUD/CrashMeter"));
  EXPECT_FLOAT_EQ(Meter(), 0);
  EXPECT_FALSE(log->Contains("CollisionDetect"));
  EXPECT_TRUE(PlayedOn("Rikshaw").empty());
}

INSTANTIATE_TEST_SUITE_P(Table, IgnoredCrashes,
                         ::testing::Values(IgnoredCase{"CountingOff", "Car", false},
                                           IgnoredCase{"Wall", "Untagged", true},
                                           IgnoredCase{"Pedestrian", "Walker", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Crashes, FiveCoins_GoNegative) {
  eng->prefs().SetInt("coins", 5);
  LoadLevel();
  // The penalty is taken in full, 5 - 10 = -5, with no floor at zero.
  HitBy("Car");
  EXPECT_EQ(Coins(), -5);
  EXPECT_EQ(Get<Text>("HUD/Coins/CoinsText")->text, "-5");
}

TEST_F(Crashes, RealContact_CountsOncePerMeeting) {
  LoadLevel();
  Transform& rikshaw = Find("Rikshaw")->transform();
  GameObject* car = GameObject::Create("Traffic");
  car->setTag("Car");
  car->AddComponent<BoxCollider>();
  car->transform().setPosition(rikshaw.position() + Vec3{0.5f, 0, 0});
  Step(10);
  EXPECT_EQ(log->Count("CollisionDetect"), 1) << "staying in contact counts once";
  rikshaw.setPosition(car->transform().position() + Vec3{20, 0, 0});
  // The steps after this move let physics see the bodies apart; moving away and back between steps
  // would look like one unbroken contact.
  Step(10);
  rikshaw.setPosition(car->transform().position() + Vec3{0.5f, 0, 0});
  Step(10);
  EXPECT_EQ(log->Count("CollisionDetect"), 2) << "meeting again after separating counts again";
}


TEST_F(Crashes, AtTheBottomOfTheIntRange_TheBalanceStaysThere) {
  eng->prefs().SetInt("coins", std::numeric_limits<int>::min() + 5);
  LoadLevel();
  // Ten coins off a balance 5 above the minimum would land 5 below it; wrapped, that would read
  // 2147483643.
  HitBy("Car");
  EXPECT_EQ(Coins(), std::numeric_limits<int>::min()) << "the penalty must not wrap to a fortune";
  EXPECT_EQ(Get<Text>("HUD/Coins/CoinsText")->text, std::to_string(std::numeric_limits<int>::min()));
}

}  // namespace
