#include "platform/core/type_builder.h"
#include "platform/ik/grounder_ik.h"

namespace engine {

RK_REGISTER(GrounderIK)
void GrounderIK::Describe(TypeBuilder<GrounderIK>& b) { b.Field("weight", &GrounderIK::weight); }

}  // namespace engine
