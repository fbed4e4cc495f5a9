#include "core/scene_data_handler.h"

#include "platform/core/scene_manager.h"
#include "platform/core/type_builder.h"

RK_REGISTER(SceneDataHandler)

void SceneData::Describe(engine::TypeBuilder<SceneData>& b) { b.Field("SceneName", &SceneData::SceneName); }

void SceneDataHandler::Describe(engine::TypeBuilder<SceneDataHandler>& b) {
  b.Field("scenesData", &SceneDataHandler::scenesData);
}

engine::Ref<SceneDataHandler> SceneDataHandler::Instance() {
  if (!instance_) instance_ = engine::FindObjectOfType<SceneDataHandler>();
  return instance_;
}

void SceneDataHandler::OnCreate() {
  if (instance_ && instance_.Get() != this) {
    engine::Destroy(&gameObject());
    return;
  }
  instance_ = this;
  engine::Engine::Current().scenes().DontDestroyOnLoad(&gameObject());
}
