/*
 * Copies the blend stored on this component into the camera manager's shared brain, where it stays
 * in force after the call until something writes another.
 */
#include "story/main_camera_blend_controller.h"

#include "platform/camera/virtual_camera_brain.h"
#include "platform/core/type_builder.h"
#include "story/camera_manager.h"

RK_REGISTER(MainCameraBlendController)

void MainCameraBlendController::Describe(engine::TypeBuilder<MainCameraBlendController>& b) {
  b.Field("Blend", &MainCameraBlendController::Blend);
  b.Op("setCamera", &MainCameraBlendController::setCamera);
}

void MainCameraBlendController::setCamera() {
  // The camera manager and its brain must both exist by now.
  engine::VirtualCameraBrain& brain = *CameraManager::Instance()->CameraBrain;
  brain.setEnabled(false);
  brain.defaultBlend = Blend;
  brain.setEnabled(true);
}
