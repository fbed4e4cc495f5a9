/*
 * At creation, copies the device's debug flag into the target's active state, which can switch it
 * on as well as off; a null target is skipped.
 */
#include "platform/device/debug_build_only.h"

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/type_builder.h"
#include "platform/device/device.h"

namespace engine {

RK_REGISTER(DebugBuildOnly)

void DebugBuildOnly::Describe(TypeBuilder<DebugBuildOnly>& b) { b.Field("target", &DebugBuildOnly::target); }

void DebugBuildOnly::OnCreate() {
  if (GameObject* t = target.Get()) t->SetActive(Engine::Current().device().isDebugBuild);
}

}  // namespace engine
