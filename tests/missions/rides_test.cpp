/*
 * Checks how ride offers are started and shown. Starting a task switches on a ride of the current
 * level and writes its client's details into the one panel on the HUD; ClientInfo writes to a
 * ClientDetailsManager it refers to. The task tests load the fixture's level with a chosen number
 * of rides, while the client test builds a scene with just the panel and one client.
 */
#include <gtest/gtest.h>

#include "driving/mobile_controller.h"
#include "missions/activity.h"
#include "missions/activity_manager.h"
#include "missions/client_details_manager.h"
#include "missions/client_info.h"
#include "missions/indexset.h"
#include "missions/passengers_manager.h"
#include "missions/ride_task.h"
#include "platform/ui/text.h"
#include "support/level_fixture.h"

using namespace engine;
using testing_support::LevelTest;

namespace {

class Rides : public LevelTest {
 protected:
  std::string Label(const std::string& name) const { return Get<Text>("HUD/Client/" + name)->text; }
};

TEST_F(Rides, StartTask_EachOfferActivatesAndOverwritesThePanel) {
  LoadLevel({.rides = 3});
  // Ride objects are numbered from 1 and the client texts from 0, so task 0 switches on Ride1 and
  // shows "detail 0". The panel is shared and shows the latest offer, while the ride objects add
  // up.
  for (int i = 0; i < 3; ++i) {
    activities()->startTask(i);
    std::string n = std::to_string(i);
    EXPECT_TRUE(Active("Level1/Rides/Ride" + std::to_string(i + 1)));
    EXPECT_EQ(Label("Detail"), "detail " + n);
    EXPECT_EQ(Label("Name"), "client " + n);
    EXPECT_EQ(Label("TimePenalty"), "time " + n);
    EXPECT_EQ(Label("CrashPenalty"), "crash " + n);
  }
  EXPECT_TRUE(Active("Level1/Rides/Ride1")) << "earlier offers stay active";
  EXPECT_TRUE(Active("Level1/Rides/Ride2"));
  EXPECT_TRUE(level()->Rides->MController) << "the phone controller is looked up when a ride starts";
}

TEST_F(Rides, StartTask_BeyondTheOffers_FailsTheCallOnly) {
  LoadLevel({.rides = 2});
  // Two rides have the indexes 0 and 1, so 2 is the first past the end. The exception comes before
  // anything is switched on, as the next two checks confirm.
  EXPECT_THROW(activities()->startTask(2), IndexOutOfRangeException);
  EXPECT_FALSE(Active("Level1/Rides/Ride1"));
  EXPECT_FALSE(Active("Level1/Rides/Ride2"));
}

TEST_F(Rides, Indexseter_TakesTheIndexOfTheSettingObject) {
  LoadLevel();
  GameObject* trigger = GameObject::Create("Pickup5");
  // The name says 5 and the component 4, so the expected 4 shows that the index is read from the
  // component.
  trigger->AddComponent<Indexset>()->index = 4;
  PassengersManager::instance->Indexseter(trigger->GetComponent<Indexset>());
  EXPECT_EQ(PassengersManager::instance->indexer, 4);
  EXPECT_EQ(PassengersManager::instance->ind.Get(), trigger->GetComponent<Indexset>());
}

TEST_F(Rides, ClientInfo_CopiesItsDataIntoTheManagersPanel) {
  LoadJson(R"({ "scene": "Clients", "objects": [
    { "id": 1, "name": "Panel", "components": [ { "type": "ClientDetailsManager", "fields": {
      "ClientDetailTxt": {"ref": 2}, "ClientName": {"ref": 3}, "ClientImg": {"ref": 4}, "TimePenality": {"ref": 5},
      "Crashpenality": {"ref": 6} } } ] },
    { "id": 2, "name": "Detail", "parent": 1, "components": [ { "type": "Text" } ] },
    { "id": 3, "name": "Name", "parent": 1, "components": [ { "type": "Text" } ] },
    { "id": 4, "name": "Picture", "parent": 1, "components": [ { "type": "Image" } ] },
    { "id": 5, "name": "Time", "parent": 1, "components": [ { "type": "Text" } ] },
    { "id": 6, "name": "Crash", "parent": 1, "components": [ { "type": "Text" } ] },
    { "id": 7, "name": "Stranger", "components": [ { "type": "ClientInfo", "fields": { "Manager": {"ref": 1},
      "Detailstring": "Lost my bag", "Namestring": "Meena", "timepenalitystring": "2 min",
      "CrashpenaltyString": "none" } } ] } ] })");
  Step(1);
  EXPECT_EQ(ClientDetailsManager::instance.Get(), Get<ClientDetailsManager>("Panel"));
  // The client has no picture set, so the copy must also get through with that field empty. The
  // four texts are what is compared.
  Get<ClientInfo>("Stranger")->SetClientDetail();
  EXPECT_EQ(Get<Text>("Panel/Detail")->text, "Lost my bag");
  EXPECT_EQ(Get<Text>("Panel/Name")->text, "Meena");
  EXPECT_EQ(Get<Text>("Panel/Time")->text, "2 min");
  EXPECT_EQ(Get<Text>("Panel/Crash")->text, "none");
}

}  // namespace
