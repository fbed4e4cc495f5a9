/*
 * Registers the four IK components and lists the fields that scene data can set on them. Each
 * string passed to Field is the key for its member, so renaming one breaks data that uses the old
 * key.
 */
#include "platform/core/type_builder.h"
#include "platform/ik/full_body_ik.h"
#include "platform/ik/grounder_ik.h"
#include "platform/ik/hand_poser.h"
#include "platform/ik/look_at_ik.h"

namespace engine {

RK_REGISTER(GrounderIK)
RK_REGISTER(LookAtIK)
RK_REGISTER(FullBodyIK)
RK_REGISTER(HandPoser)

void GrounderIK::Describe(TypeBuilder<GrounderIK>& b) { b.Field("weight", &GrounderIK::weight); }

void LookAtIK::Describe(TypeBuilder<LookAtIK>& b) {
  b.Field("weight", &LookAtIK::weight)
      .Field("target", &LookAtIK::target)
      .Field("bodyWeight", &LookAtIK::bodyWeight)
      .Field("clampWeight", &LookAtIK::clampWeight);
}

// A record held inside FullBodyIK rather than a component, so it is described here but not
// registered.
void IKEffector::Describe(TypeBuilder<IKEffector>& b) {
  b.Field("target", &IKEffector::target)
      .Field("positionWeight", &IKEffector::positionWeight)
      .Field("rotationWeight", &IKEffector::rotationWeight);
}

void FullBodyIK::Describe(TypeBuilder<FullBodyIK>& b) {
  b.Field("leftHandEffector", &FullBodyIK::leftHandEffector).Field("rightHandEffector", &FullBodyIK::rightHandEffector);
}

void HandPoser::Describe(TypeBuilder<HandPoser>& b) { b.Field("poseRoot", &HandPoser::poseRoot); }

}  // namespace engine
