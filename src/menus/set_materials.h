#pragma once
// Dresses a rickshaw model in a level the way the shops left it: its paint,
// which driver sits in it, and which driver a cutscene's "driver" track
// shows. Reads "Driver" (1 male, anything else female) and "currentskin"
// (paints 0 to 3) at scene start.

#include <memory>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace engine {
class GameObject;
class Material;
class MeshRenderer;
class PlayableDirector;
}  // namespace engine

class Set_Materials : public engine::Behaviour {
 public:
  RK_COMPONENT(Set_Materials, engine::Behaviour)

  engine::Ref<engine::MeshRenderer> Rikshaw;                  // the body to paint
  std::vector<engine::Ref<engine::GameObject>> Driver;        // 0 the female model, 1 the male
  std::vector<std::shared_ptr<engine::Material>> change_mat;  // paints 0 to 3
  engine::Ref<engine::PlayableDirector> timelineDir;          // optional cutscene showing the driver

  // ---- runtime ----
  int driver = 0;
  int mat = 0;

  void Rikshawskin();
  void Driveron();
  void setDriver();

 private:
  void OnStart() override;
};
