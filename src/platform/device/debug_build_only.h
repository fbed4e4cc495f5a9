#pragma once
// Shows development tools (the ads test panel's button) only in a debug
// build: at creation it sets `target` active exactly when the build is one
// (Device::isDebugBuild; cmake -DRICKSHAW_DEBUG_BUILD=ON).

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace engine {

class GameObject;

class DebugBuildOnly final : public Behaviour {
 public:
  RK_COMPONENT(DebugBuildOnly, Behaviour)

  Ref<GameObject> target;

 private:
  void OnCreate() override;
};

}  // namespace engine
