#include "story/camera_manager.h"

#include "platform/core/scene_manager.h"
#include "platform/core/type_builder.h"
#include "platform/render/camera.h"

RK_REGISTER(CameraManager)

void CameraManager::Describe(engine::TypeBuilder<CameraManager>& b) { b.Field("CameraBrain", &CameraManager::CameraBrain); }

engine::Ref<CameraManager> CameraManager::Instance() {
  if (!instance_) instance_ = engine::FindObjectOfType<CameraManager>();
  return instance_;
}

void CameraManager::OnCreate() {
  if (!instance_) instance_ = this;
}
