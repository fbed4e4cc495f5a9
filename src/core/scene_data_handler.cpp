/*
 * Keeps one handler across scene loads: the object that claims the shared instance persists, and
 * one whose claim fails is destroyed.
 */
#include "core/scene_data_handler.h"

#include "platform/core/scene_manager.h"
#include "platform/core/type_builder.h"

RK_REGISTER(SceneDataHandler)

void SceneData::Describe(engine::TypeBuilder<SceneData>& b) { b.Field("SceneName", &SceneData::SceneName); }

void SceneDataHandler::Describe(engine::TypeBuilder<SceneDataHandler>& b) {
  b.Field("scenesData", &SceneDataHandler::scenesData);
}

void SceneDataHandler::OnCreate() {
  if (!LazyInstance<SceneDataHandler>::Claim(this)) {
    engine::Destroy(&gameObject());
    // Without this return the rejected object would also be marked to persist.
    return;
  }
  engine::Engine::Current().scenes().DontDestroyOnLoad(&gameObject());
}
