#pragma once
// The guidance ribbon: a flat line lying on the road along the navigation
// route from the player to the current PathTarget, recomputed every frame in
// the late update (so it follows while the game is paused too). The line's
// object ("PathLine") is made once and updated in place.

#include <memory>
#include <vector>

#include "core/instance.h"
#include "platform/assets/asset.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/navigation/nav_mesh.h"
#include "platform/render/line_renderer.h"

namespace engine {
class GameObject;
class ParticleSystem;
class Transform;
}  // namespace engine
class PathTarget;

class PathManager : public engine::Behaviour {
 public:
  RK_COMPONENT(PathManager, engine::Behaviour)

  engine::Ref<engine::Transform> m_PlayerNode;
  engine::Ref<engine::Transform> m_TargetNode;
  float pathOffset = 0;
  float pathWidth = 1;
  std::shared_ptr<engine::Material> pathMaterial;
  engine::LineTextureMode textreMode = engine::LineTextureMode::Stretch;
  engine::Ref<engine::GameObject> followObject;
  std::vector<engine::Vec3> corners;
  engine::NavMeshPath path;
  engine::Ref<engine::LineRenderer> pathLine;
  engine::Ref<engine::ParticleSystem> pathTrail;
  std::vector<engine::Ref<PathTarget>> pathtargets;

  // The scene's PathManager, searched for when the stored one is gone.
  static engine::Ref<PathManager> instance() { return LazyInstance<PathManager>::Get(); }

  void FindPath();
  void AssignPath();
  void AssignPath(engine::Transform* source, engine::Transform* destination);
  void DeletePath();
  void InitPath();

 private:
  void OnStart() override { InitPath(); }
  void OnLateFrame() override { AssignPath(); }
};
