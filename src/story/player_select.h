#pragma once
// Switches between playing on foot and driving: the chosen entry's object,
// controls and camera come on, the others go off, and the on-foot rig takes
// the chosen character's model. Offered to buttons; the ride flow does not
// use it.

#include <vector>

#include "core/instance.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace engine {
class Animator;
class ChaseCamera;
class GameObject;
}  // namespace engine
class TimelineController;
class TimelineEvents;

// One selectable player: entry 0 is the on-foot character, the others vehicles.
struct Players {
  RK_RECORD(Players)
  engine::Ref<engine::GameObject> player;
  engine::Ref<engine::GameObject> controls;  // that player's on-screen controls
  engine::Ref<TimelineController> Start;
  engine::Ref<TimelineController> Drop;
  engine::Ref<TimelineEvents> pickEvents;
  engine::Ref<TimelineEvents> dropEvents;
};

class PlayerSelect : public engine::Behaviour {
 public:
  RK_COMPONENT(PlayerSelect, engine::Behaviour)

  std::vector<Players> player;
  engine::Ref<engine::Animator> PlayerManager;      // the on-foot rig
  engine::Ref<engine::GameObject> CharacterCamera;  // the on-foot camera rig
  engine::Ref<engine::ChaseCamera> CarCamera;       // the driving camera

  // ---- runtime ----
  int CurrentPlayerIndex = 0;
  bool playerCheck = false;  // not used
  bool S = false;            // not used
  engine::Ref<TimelineController> PickTimeline;
  engine::Ref<TimelineController> DropTimeline;
  engine::Ref<TimelineEvents> PickEvent;
  engine::Ref<TimelineEvents> DropEvent;
  Players currentPlayer;

  // The scene's PlayerSelect, searched for when the stored one is gone.
  static engine::Ref<PlayerSelect> Instance() { return LazyInstance<PlayerSelect>::Get(); }

  void selectPlayer(int a);
  void offAllPlayer();
  void timelineSet(int i);
  void onCharacter();
  void onCar();

 private:
  void OnCreate() override;
};
