#include "platform/animation/animator.h"

#include "platform/core/type_builder.h"

namespace engine {

RK_REGISTER(Animator)

void Animator::Describe(TypeBuilder<Animator>&) {}

}  // namespace engine
