#pragma once
// The scene's passenger cutscenes and the player's rickshaw: binds the
// pick-up and drop-off directors to the rickshaw, the camera brain, the
// current passenger and the event sender just before they play, and dresses
// the rickshaw with the chosen driver, driver skin and paint at scene start.
// One per gameplay scene.

#include <memory>
#include <vector>

#include "core/instance.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace engine {
class GameObject;
class Material;
class MeshRenderer;
class PlayableDirector;
class Texture2D;
}  // namespace engine

// The player's rickshaw and everything its cutscenes show.
struct Rikshaw {
  RK_RECORD(Rikshaw)
  int index = 0;                                           // not read
  engine::Ref<engine::GameObject> rikshaw;                 // not read
  std::vector<std::shared_ptr<engine::Material>> change_mat;  // paint n is entry n
  engine::Ref<engine::MeshRenderer> skin;                  // the body that takes the paint
  std::vector<engine::Ref<engine::GameObject>> Driver;     // 0 the female model, 1 the male
  std::vector<engine::Ref<engine::GameObject>> passengers;  // by passenger index
  engine::Ref<engine::PlayableDirector> PicktimelineDir;
  engine::Ref<engine::PlayableDirector> DroptimelineDir;
};

class PlayerManager : public engine::Behaviour {
 public:
  RK_COMPONENT(PlayerManager, engine::Behaviour)

  std::vector<Rikshaw> Rikshaws;                               // only the first is used
  std::shared_ptr<engine::Material> GirlMaterial;              // the female driver's outfit
  std::shared_ptr<engine::Material> BoyMaterial;               // the male driver's outfit
  std::vector<std::shared_ptr<engine::Texture2D>> girlTexture;  // female skins, by "FemaleIs"
  std::vector<std::shared_ptr<engine::Texture2D>> BoyTexture;   // male skins, by "MaleIs"
  bool SetPlayer = true;                                       // bind the drop-off before playing it

  // ---- runtime ----
  int index = 0;   // the passenger of the last binding
  int driver = 0;  // "Driver" at scene start: 1 male, anything else female
  int mat = 0;     // "currentskin" at scene start

  static inline InstanceField<PlayerManager> instance;

  void PickTimelineDir();
  void DropTimelineDir();
  bool PlayerSetPick();
  bool PlayersetDrop();
  void Driveron();
  void Rikshawskin();

  // The driver model for a "Driver" value, from the first rickshaw entry:
  // 1 is the male model, any other value the female one. Null (logged) when
  // there is no such entry.
  static engine::GameObject* ChosenDriverModel(int driver);

 private:
  void OnCreate() override;
  void OnStart() override;
  // Binds the tracks of `d`; false (logged, nothing bound) when the passenger index is off the table.
  bool Bind(engine::PlayableDirector* d, bool activatePassenger);
};
