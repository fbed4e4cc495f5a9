#include "story/camera_manager.h"

#include "platform/core/scene_manager.h"
#include "platform/core/type_builder.h"
#include "platform/render/camera.h"

RK_REGISTER(CameraManager)

void CameraManager::Describe(engine::TypeBuilder<CameraManager>& b) { b.Field("CameraBrain", &CameraManager::CameraBrain); }

void CameraManager::OnCreate() {
  LazyInstance<CameraManager>::Claim(this);
}
