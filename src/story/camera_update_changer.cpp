/*
 * Copies the configured update method straight onto the scene camera's brain;
 * ChangeCameraUpdateMode is registered as an op and needs CameraBrain to be assigned.
 */
#include "story/camera_update_changer.h"

#include "platform/core/type_builder.h"
#include "story/camera_manager.h"

RK_REGISTER(CameraUpdateChanger)

void CameraUpdateChanger::Describe(engine::TypeBuilder<CameraUpdateChanger>& b) {
  b.Field("m_UpdateMethod", &CameraUpdateChanger::m_UpdateMethod);
  b.Op("ChangeCameraUpdateMode", &CameraUpdateChanger::ChangeCameraUpdateMode);
}

void CameraUpdateChanger::ChangeCameraUpdateMode() { CameraManager::Instance()->CameraBrain->updateMethod = m_UpdateMethod; }
