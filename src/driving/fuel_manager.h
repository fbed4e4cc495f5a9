#pragma once
// The rickshaw's tank, kept as the HUD fuel gauge's value (1 = full): it
// drains while IsfuelConsume is set, warns at a quarter and fails the level
// when empty. Pumps sell a full tank for 100 coins, which plays the refuel
// cutscene and closes every pump for 30 seconds. Also owns the HUD coin
// counter. One per gameplay scene.

#include <memory>
#include <vector>

#include "core/instance.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/core/sequence.h"

namespace engine {
class AudioClip;
class AudioSource;
class GameObject;
class Slider;
class Text;
}  // namespace engine
class TimelineController;

class FuelManager : public engine::Behaviour {
 public:
  RK_COMPONENT(FuelManager, engine::Behaviour)

  engine::Ref<engine::GameObject> NotEnoughAmount;   // shown when the player cannot pay
  engine::Ref<engine::GameObject> Fuelfillingpanel;  // the refuel offer at a pump
  engine::Ref<engine::Slider> Fuelslider;            // the gauge, 0..1: the tank level
  engine::Ref<engine::GameObject> Lowfueltext;       // low-fuel warning
  bool IsfuelConsume = false;                        // the drain runs only while set
  engine::Ref<engine::AudioSource> Audio;
  std::shared_ptr<engine::AudioClip> lowfuelsound;
  engine::Ref<TimelineController> FuelFillTimeline;  // the refuel cutscene
  engine::Ref<engine::GameObject> coins;             // HUD coin counter
  engine::Ref<engine::Text> Coinstext;
  std::vector<engine::Ref<engine::GameObject>> FuelTriggers;  // pump trigger volumes
  std::vector<engine::Ref<engine::GameObject>> Pumpboy;       // Pumpboy[i] stands at FuelTriggers[i]

  static inline InstanceField<FuelManager> instance;

  void Coins();
  void FuelConsume(bool status) { IsfuelConsume = status; }
  void FueltankFull();
  void FuelsliderValue_LowAssign();
  void pumpBoytrue();
  void Fuelpricecheck();
  void _30Coins(int coins);
  void SoundOff(float val);
  void CheckTimeRun();

 private:
  void OnCreate() override;
  void OnStart() override { Coins(); }
  void OnFrame() override;
  engine::Sequence ReopenPumps();
  engine::Sequence ResumeTimerLater();
};
