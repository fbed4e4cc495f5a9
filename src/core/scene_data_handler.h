#pragma once
// Survives scene loads and holds an editor-set list of scene names.

#include <string>
#include <vector>

#include "core/instance.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/core/type_builder_fwd.h"

struct SceneData {
  RK_RECORD(SceneData)
  std::string SceneName;
};

class SceneDataHandler : public engine::Behaviour {
 public:
  RK_COMPONENT(SceneDataHandler, engine::Behaviour)

  std::vector<SceneData> scenesData;

  static engine::Ref<SceneDataHandler> Instance() { return LazyInstance<SceneDataHandler>::Get(); }

 private:
  void OnCreate() override;
};
