/*
 * Finds a bone's name by scanning the static enum table, whose strings back the returned view.
 */
#include "platform/ik/humanoid_bones.h"

#include "platform/core/type_builder.h"

namespace engine {

std::string_view HumanBoneName(HumanBodyBones bone) {
  for (const auto& [name, value] : EnumTraits<HumanBodyBones>::values())
    if (value == static_cast<int>(bone)) return name;
  return {};
}

}  // namespace engine
