/*
 * Loads the Gameplay scene by name and checks what is authored in it: each stored index opens one
 * level with its own start, a higher pay and its own first fare, and the ride cards are complete
 * and distinct. Differences are proved by collecting values in sets, where a repeat leaves the set
 * smaller than expected.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "missions/activity.h"
#include "missions/activity_manager.h"
#include "missions/ride_data.h"
#include "missions/ride_task.h"
#include "platform/assets/asset.h"
#include "platform/core/scene_manager.h"
#include "platform/persist/prefs_store.h"
#include "support/engine_fixture.h"

using namespace engine;
using testing_support::EngineTest;

namespace {

class StoryLevels : public EngineTest {};

// Each stored level index opens its own day: its own level object, start,
// cash and rides, and no other level left switched on.
TEST_F(StoryLevels, EachIndexOpensItsOwnDay) {
  // `rides` is the number of offers the level must have. The five add up to 2 + 2 + 2 + 3 + 3 =
  // 12, the number of cards the second test counts.
  struct Day {
    int index;
    const char* level;
    size_t rides;
  } days[] = {{0, "Level1", 2}, {1, "Level2", 2}, {2, "Level3", 2}, {3, "Level4", 3}, {4, "Level5", 3}};
  std::set<std::string> starts, firstRiders;
  int lastCash = 0;
  for (const Day& d : days) {
    // Written before the load, as the level is chosen from it when the scene starts, and set again
    // on each pass to open the next day.
    eng->prefs().SetInt("Activity", d.index);
    eng->prefs().SetInt("Tutorial", 1);
    eng->scenes().LoadNow("Gameplay");
    Step(3);
    auto am = ActivityManager::Instance();
    ASSERT_TRUE(am) << d.level;
    ASSERT_TRUE(am->currentActivity) << d.level;
    EXPECT_EQ(am->currentActivity->gameObject().name(), d.level);
    for (const Day& other : days)
      EXPECT_EQ(Find(std::string("Levels/") + other.level)->activeSelf(), other.index == d.index)
          << d.level << " open, " << other.level;

    Activity* a = am->currentActivity.Get();
    // The comparison is strict and lastCash starts at 0, so the first day has to pay something
    // too.
    EXPECT_GT(a->Cash, lastCash) << d.level << ": every day pays more than the one before";
    lastCash = a->Cash;
    ASSERT_TRUE(a->PlayerInitPosition) << d.level;
    Vec3 p = a->PlayerInitPosition->position();
    // Cut to whole units, so starts less than a unit apart can count as the same place: x 3.2 and
    // x 3.9 both give 3.
    starts.insert(std::to_string(int(p.x)) + "," + std::to_string(int(p.z)));
    EXPECT_FALSE(a->OnComplete.empty()) << d.level;
    EXPECT_FALSE(a->OnFailed.empty()) << d.level;
    ASSERT_TRUE(a->Rides) << d.level;
    // Stops the test on a wrong count, so that task[0] below is known to exist.
    ASSERT_EQ(a->Rides->task.size(), d.rides) << d.level;
    firstRiders.insert(a->Rides->task[0]->GetComponent<RideData>()->Namestring);
  }
  EXPECT_EQ(starts.size(), 5u) << "five different starts";
  EXPECT_EQ(firstRiders.size(), 5u) << "five different first fares";
  EXPECT_FALSE(log->Contains("Exception"));
}

// The twelve ride cards: a name each, no name twice, and a face that loaded.
TEST_F(StoryLevels, TwelveRideCards_EachWithItsOwnNameAndFace) {
  eng->scenes().LoadNow("Gameplay");
  Step(1);
  std::set<std::string> names;
  int cards = 0;
  for (int level = 1; level <= 5; ++level) {
    // One load is enough for all five levels, because the lookup also reaches those that are
    // switched off.
    GameObject* rides = Find("Levels/Level" + std::to_string(level) + "/Rides");
    ASSERT_NE(rides, nullptr) << level;
    for (const auto& ride : rides->GetComponent<RideTask>()->task) {
      auto* card = ride->GetComponent<RideData>();
      ASSERT_NE(card, nullptr) << ride->name();
      ++cards;
      EXPECT_FALSE(card->Namestring.empty()) << ride->name();
      // insert reports false for a name already in the set, and the set spans the levels, so a
      // rider may not return on another day either.
      EXPECT_TRUE(names.insert(card->Namestring).second) << card->Namestring << " rides twice";
      ASSERT_TRUE(card->ClientImgsprite && card->ClientImgsprite->texture) << card->Namestring;
      EXPECT_GT(card->ClientImgsprite->texture->width, 2) << card->Namestring << ": a portrait, not the blank stand-in";
    }
  }
  EXPECT_EQ(cards, 12);
}

}  // namespace
