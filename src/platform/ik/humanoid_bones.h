#pragma once
// The shared humanoid skeleton's bones by identifier, and their node names
// in every character model ("Hips", "Spine", ... "RightToes").

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/type_builder_fwd.h"

namespace engine {

enum class HumanBodyBones {
  Hips, Spine, Chest, Neck, Head,
  LeftShoulder, LeftUpperArm, LeftLowerArm, LeftHand,
  RightShoulder, RightUpperArm, RightLowerArm, RightHand,
  LeftUpperLeg, LeftLowerLeg, LeftFoot, LeftToes,
  RightUpperLeg, RightLowerLeg, RightFoot, RightToes,
};

// The node name of a bone; "" for a value outside the list.
std::string_view HumanBoneName(HumanBodyBones bone);

}  // namespace engine

RK_ENUM(engine::HumanBodyBones,
        {{"Hips", 0}, {"Spine", 1}, {"Chest", 2}, {"Neck", 3}, {"Head", 4}, {"LeftShoulder", 5},
         {"LeftUpperArm", 6}, {"LeftLowerArm", 7}, {"LeftHand", 8}, {"RightShoulder", 9}, {"RightUpperArm", 10},
         {"RightLowerArm", 11}, {"RightHand", 12}, {"LeftUpperLeg", 13}, {"LeftLowerLeg", 14}, {"LeftFoot", 15},
         {"LeftToes", 16}, {"RightUpperLeg", 17}, {"RightLowerLeg", 18}, {"RightFoot", 19}, {"RightToes", 20}})
