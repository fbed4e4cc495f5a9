#pragma once
// The ride offers of one level: each entry of `task` is a prepared scene
// object with a RideData. Starting an offer switches it on and fills the
// client panel from its data; nothing here switches an offer off.

#include <memory>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace engine {
class GameObject;
class Image;
class Text;
}  // namespace engine
class MobileController;

class RideTask : public engine::Behaviour {
 public:
  RK_COMPONENT(RideTask, engine::Behaviour)

  std::string userDestinationText;                  // for the editor; not read
  engine::Ref<MobileController> MController;        // looked up when a ride starts
  std::vector<engine::Ref<engine::GameObject>> task;  // the offers, in offer order
  engine::Ref<engine::GameObject> ClientDetailpanel;  // not switched here
  engine::Ref<engine::Text> ClientDetailTxt;
  engine::Ref<engine::Text> ClientName;
  engine::Ref<engine::Image> ClientImg;
  engine::Ref<engine::Text> TimePenality;
  engine::Ref<engine::Text> Crashpenality;

  void SetTask(int i);
  void Init();
};
