#pragma once
// One level of the story. Lives under the gameplay scene's level root with
// the level's own objects; starts inactive and is switched on by
// ActivityManager. Completion pays Cash through the HUD; failure shows a
// message on the failed panel. Both run the level's hook lists.

#include <string>

#include "platform/core/component.h"
#include "platform/core/hook_list.h"
#include "platform/core/ref.h"
#include "platform/core/sequence.h"

namespace engine {
class Transform;
}
class RideTask;
class UIManager;

class Activity : public engine::Behaviour {
 public:
  RK_COMPONENT(Activity, engine::Behaviour)

  engine::Ref<engine::Transform> PlayerInitPosition;  // where the rickshaw starts; optional
  int Cash = 100;                                     // coins paid on completion
  float OnInitDelayTimer = 0;                         // seconds from level start to OnInit
  float OnCompleteDelayTimer = 0;                     // kept with the level; nothing reads it
  engine::Ref<RideTask> Rides;                        // the level's ride offers
  engine::HookList OnInit;
  engine::HookList OnComplete;
  engine::HookList OnFailed;

  // ---- runtime ----
  engine::Ref<UIManager> UI;  // taken at level start

  void OnActivityInit();
  void ActivityComplete(float delay);
  void ActivityComplete();
  void ActivityFailed(std::string msg);

 private:
  void OnCreate() override;
  void OnEnable() override;
  engine::Sequence InitAfterDelay(float delay);
  engine::Sequence CompleteAfterDelay(float delay);
};
