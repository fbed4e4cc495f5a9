/*
 * Writes a bool parameter of the animator from state callbacks. One behaviour has a separate value
 * for entering, updating and leaving its state; the other only clears its parameter on leaving.
 */
#include "story/animator_bools.h"

#include "platform/animation/animator.h"
#include "platform/core/type_builder.h"

RK_REGISTER_ASSET(m_AnimatorSetBool)
RK_REGISTER_ASSET(m_AnimatorExitBool)

void m_AnimatorSetBool::Describe(engine::TypeBuilder<m_AnimatorSetBool>& b) {
  b.Field("BoolString", &m_AnimatorSetBool::BoolString)
      .Field("BoolEnterValue", &m_AnimatorSetBool::BoolEnterValue)
      .Field("BoolUpdate", &m_AnimatorSetBool::BoolUpdate)
      .Field("BoolExitValue", &m_AnimatorSetBool::BoolExitValue);
}

void m_AnimatorSetBool::OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo&, int) {
  animator.SetBool(BoolString, BoolEnterValue);
}

// Writes again at each update, so BoolEnterValue lasts only until the first one unless BoolUpdate
// equals it, and a value set elsewhere in the meantime is overwritten.
void m_AnimatorSetBool::OnStateUpdate(engine::Animator& animator, const engine::AnimatorStateInfo&, int) {
  animator.SetBool(BoolString, BoolUpdate);
}

void m_AnimatorSetBool::OnStateExit(engine::Animator& animator, const engine::AnimatorStateInfo&, int) {
  animator.SetBool(BoolString, BoolExitValue);
}

void m_AnimatorExitBool::Describe(engine::TypeBuilder<m_AnimatorExitBool>& b) {
  b.Field("BoolString", &m_AnimatorExitBool::BoolString);
}

void m_AnimatorExitBool::OnStateExit(engine::Animator& animator, const engine::AnimatorStateInfo&, int) {
  animator.SetBool(BoolString, false);
}
