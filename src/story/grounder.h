#pragma once
// The ground probe shared by characters: rays straight down from points
// around the feet hold the character at the average ground height (and,
// with HandleRotation, tilt it to the ground). A data asset, loaded from
// "*.grounder.json" or made in place.

#include <vector>

#include "platform/assets/asset.h"
#include "platform/core/layer_mask.h"
#include "platform/math/vec.h"

namespace engine {
class Transform;
}
class CharacterController;

class Grounder : public engine::Asset {
  RK_ASSET(Grounder)
 public:
  bool HandleRotation = false;
  float PositionSpeed = 15;
  float RotationSpeed = 3;
  std::vector<engine::Vec3> GroundCheckOffset;  // probe points in the character's frame
  bool Debuging = false;

  bool Grounded(engine::Transform& m_Transform, float distance, float offset, engine::LayerMask GroundMask,
                CharacterController* character);
};
