#pragma once
// The engine module of the virtual cameras: the active shots and brains,
// the live impulses, and the brains' updates after each physics step
// (FixedUpdate) or after the late-frame callbacks (LateUpdate, SmartUpdate).

#include <cstdint>
#include <vector>

#include "platform/core/engine.h"

namespace engine {

class VirtualCameraBase;
class VirtualCameraBrain;

struct Impulse {
  double start = 0;  // game time
  float amplitude = 0;
  float duration = 0;
  uint32_t seed = 0;
};

class CameraSystem final : public EngineModule {
 public:
  void PhysicsStep(float dt) override;
  void LateFrame() override;
  void ComponentDestroyed(Component* c) override;

  void Add(VirtualCameraBase* c);
  void Remove(VirtualCameraBase* c);
  void Add(VirtualCameraBrain* b);
  void Remove(VirtualCameraBrain* b);
  const std::vector<VirtualCameraBase*>& cameras() const { return cameras_; }
  const std::vector<VirtualCameraBrain*>& brains() const { return brains_; }

  uint64_t NextStamp() { return ++stamp_; }

  void AddImpulse(float amplitude, float duration);
  // Drops impulses that have died away; the rest, as of now.
  const std::vector<Impulse>& impulses();

 private:
  std::vector<VirtualCameraBase*> cameras_;
  std::vector<VirtualCameraBrain*> brains_;
  std::vector<Impulse> impulses_;
  uint64_t stamp_ = 0;
  uint32_t nextSeed_ = 1;
};

}  // namespace engine
