#pragma once
// The minimap's route line: mirrors the navigation path of NavObj (its
// agent's path, or else a route from it to the guidance target), refreshed
// every frame, drawn once it has two points.

#include <vector>

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/navigation/nav_mesh.h"

namespace engine {
class GameObject;
class LineRenderer;
class Transform;
}  // namespace engine

class Minimap : public engine::Behaviour {
 public:
  RK_COMPONENT(Minimap, engine::Behaviour)

  engine::Ref<engine::LineRenderer> Line;
  engine::Ref<engine::GameObject> NavObj;
  engine::NavMeshPath path;
  std::vector<engine::Vec3> corners;
  engine::Ref<engine::Transform> Destination;  // not read

 private:
  void OnStart() override;
  void OnFrame() override;
  void RefreshPath();
};
