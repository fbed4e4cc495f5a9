/*
 * Adds up frame time against a delay drawn at start, then switches the animator off.
 */
#include "story/rag_doll.h"

#include "platform/animation/animator.h"
#include "platform/core/engine.h"
#include "platform/core/type_builder.h"
#include "platform/core/random.h"

RK_REGISTER(RagDoll)

void RagDoll::Describe(engine::TypeBuilder<RagDoll>& b) {
  b.Field("time", &RagDoll::time).Field("counter", &RagDoll::counter);
}

void RagDoll::OnStart() { time = engine::Random::Range(1.0f, 4.0f); }

void RagDoll::OnFrame() {
  counter += engine::Time::deltaTime();
  // The counter keeps running, so an animator switched on again later goes off at the next frame.
  if (counter > time)
    if (auto* a = gameObject().GetComponent<engine::Animator>()) a->setEnabled(false);
}
