#pragma once
// Runs Events after a delay of game time, counting the seconds down on an
// optional label. Each TriggerEvent call starts its own countdown.

#include "platform/core/component.h"
#include "platform/core/hook_list.h"
#include "platform/core/ref.h"
#include "platform/core/sequence.h"

namespace engine {
class Text;
class Transform;
}  // namespace engine

class DelayTriggerEvent : public engine::Behaviour {
 public:
  RK_COMPONENT(DelayTriggerEvent, engine::Behaviour)

  engine::HookList Events;
  engine::Ref<engine::Transform> FocusPoint;  // for the editor; not read
  bool foucsAuto = false;                     // for the editor; not read
  engine::Ref<engine::Text> TimerText;        // optional countdown label

  void TriggerEvent(float time);

 private:
  engine::Sequence Delayed(float time);
  engine::Sequence CountDown(float time);
};
