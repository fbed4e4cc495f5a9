/*
 * Keeps the lists of active cameras and brains and drives the brains. Each brain is updated from
 * one of two places, the physics step or the late frame, as its updateMethod says. The lists hold
 * plain pointers.
 */
#include "platform/camera/camera_system.h"

#include <algorithm>

#include "platform/camera/virtual_camera_base.h"
#include "platform/camera/virtual_camera_brain.h"

namespace engine {

// Adding twice keeps one entry, so a single Remove is enough.
void CameraSystem::Add(VirtualCameraBase* c) {
  if (std::find(cameras_.begin(), cameras_.end(), c) == cameras_.end()) cameras_.push_back(c);
}
void CameraSystem::Remove(VirtualCameraBase* c) { std::erase(cameras_, c); }
void CameraSystem::Add(VirtualCameraBrain* b) {
  if (std::find(brains_.begin(), brains_.end(), b) == brains_.end()) brains_.push_back(b);
}
void CameraSystem::Remove(VirtualCameraBrain* b) { std::erase(brains_, b); }

// Drops the pointer from both lists, or the update loops would reach a destroyed brain.
void CameraSystem::ComponentDestroyed(Component* c) {
  std::erase(cameras_, c);
  std::erase(brains_, c);
}

void CameraSystem::PhysicsStep(float dt) {
  // By index: a shot's update may switch cameras on or off.
  for (size_t i = 0; i < brains_.size(); ++i)
    if (brains_[i]->updateMethod == BrainUpdateMethod::FixedUpdate) {
      VirtualCameraBrain* b = brains_[i];
      Engine::Safe([&] { b->ManualUpdate(dt); });
    }
}

void CameraSystem::LateFrame() {
  float dt = Engine::Current().deltaTime();
  // By index here too, since an Add during an update may reallocate the list.
  for (size_t i = 0; i < brains_.size(); ++i)
    if (brains_[i]->updateMethod != BrainUpdateMethod::FixedUpdate) {
      VirtualCameraBrain* b = brains_[i];
      Engine::Safe([&] { b->ManualUpdate(dt); });
    }
}

}  // namespace engine
