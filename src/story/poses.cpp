/*
 * Settles the pose number once, at scene start, and passes it to the animator on the same object,
 * if there is one.
 */
#include "story/poses.h"

#include "platform/animation/animator.h"
#include "platform/core/type_builder.h"
#include "platform/core/random.h"

RK_REGISTER(poses)

void poses::Describe(engine::TypeBuilder<poses>& b) { b.Field("pose", &poses::pose); }

void poses::OnStart() {
  if (pose <= 0 || pose >= 13) pose = engine::Random::Range(1, 11);
  if (auto* a = gameObject().GetComponent<engine::Animator>()) a->SetInteger("pose", pose);
}
