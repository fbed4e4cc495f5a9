/*
 * Plays a named action by crossfading the animator to the state of that name and raising its
 * Action flag, and ends it by lowering the flag and fading to the None state. Both go through one
 * animator lookup that tolerates a missing component. Animation events are passed by name to an
 * event table on another object.
 */
#include "story/humanoid_behavior.h"

#include "platform/animation/animator.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/type_builder.h"
#include "story/action_trigger.h"
#include "story/registry_calls.h"

RK_REGISTER(HumanoidBehavior)

void HumanoidBehavior::Describe(engine::TypeBuilder<HumanoidBehavior>& b) {
  b.Field("CharacterName", &HumanoidBehavior::CharacterName)
      .Field("DefaultAction", &HumanoidBehavior::DefaultAction)
      .Field("ActionPerforming", &HumanoidBehavior::ActionPerforming)
      .Field("CurrentTrigger", &HumanoidBehavior::CurrentTrigger)
      .Field("m_Animator", &HumanoidBehavior::m_Animator)
      .Field("AnimationTriggers", &HumanoidBehavior::AnimationTriggers);
  b.Op("StopAction", &HumanoidBehavior::StopAction)
      .Op("SetDefaultState", &HumanoidBehavior::SetDefaultState)
      .Op("LookAt", &HumanoidBehavior::LookAt)
      .Op("ActionEvents", &HumanoidBehavior::ActionEvents);
}

void HumanoidBehavior::OnStart() {
  m_Animator = gameObject().GetComponent<engine::Animator>();
  SetDefaultState();
}

// Looks again on each call while the reference is empty, so an action set before OnStart still
// finds its animator. The warning is logged once per component, and callers must handle null.
engine::Animator* HumanoidBehavior::Anim() {
  if (!m_Animator) m_Animator = gameObject().GetComponent<engine::Animator>();
  if (!m_Animator && !warned_) {
    warned_ = true;
    engine::Log::Warning("HumanoidBehavior on " + gameObject().name() + " has no Animator to act with");
  }
  return m_Animator.Get();
}

void HumanoidBehavior::SetAction(std::string action, ActionTrigger* trigger) {
  // Both fields are recorded before the animator check, so they change even when there is nothing
  // to animate.
  CurrentTrigger = trigger;
  ActionPerforming = action;
  if (engine::Animator* a = Anim()) {
    a->CrossFadeInFixedTime(action, 0.1f);
    a->SetBool("Action", true);
  }
}

// Leaves ActionPerforming and CurrentTrigger as they were, so they name the last action and do not
// prove that one is running.
void HumanoidBehavior::StopAction() {
  if (engine::Animator* a = Anim()) {
    a->SetBool("Action", false);
    a->CrossFadeInFixedTime("None", 0.1f);
  }
}

void HumanoidBehavior::SetDefaultState() {
  if (DefaultAction) DefaultAction->SetAction();
}

void HumanoidBehavior::LookAt(engine::Transform* t, float timer) {
  if (!t) return;
  engine::Vec3 d = t->position() - transform().position();
  // A target at the same spot gives no direction to face. The limit is a squared length, so
  // distances under 0.0001 are skipped.
  if (d.SqrMagnitude() < 1e-8f) return;
  engine::Quat want = engine::Quat::LookRotation(d);
  // timer is a rate, not a duration: 5 at a 0.02 s frame covers a tenth of the remaining turn, so
  // a full turn takes repeated calls.
  transform().setRotation(engine::Quat::Slerp(transform().rotation(), want, engine::Time::deltaTime() * timer));
}

void HumanoidBehavior::ActionEvents(std::string str) {
  engine::GameObject* go = AnimationTriggers.Get();
  if (!go) return;
  if (auto* table = go->GetComponent(engine::Registry::Find("AnimationEventTriggers")))
    registry_calls::Invoke(table, "EventTrigger", {str});
}
