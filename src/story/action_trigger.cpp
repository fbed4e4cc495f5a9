/*
 * Starts and stops a named action on a HumanoidBehavior and, when a place is given, moves the
 * performer there over several ticks. SetAction finds the performer, hands over the action and
 * subscribes TickUpdate to the GameManager's tick. TickUpdate then moves the performer, adds up
 * the time and unsubscribes itself, so positioning ends by its own timer and not by StopAction.
 */
#include "story/action_trigger.h"

#include "core/game_manager.h"
#include "platform/animation/animator.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/type_builder.h"
#include "story/humanoid_behavior.h"
#include "story/state_ik.h"

RK_REGISTER(ActionTrigger)

void ActionTrigger::Describe(engine::TypeBuilder<ActionTrigger>& b) {
  b.Field("IsPlayer", &ActionTrigger::IsPlayer)
      .Field("ActionToPerform", &ActionTrigger::ActionToPerform)
      .Field("Behavior", &ActionTrigger::Behavior)
      .Field("AnimationEvents", &ActionTrigger::AnimationEvents)
      .Field("TeleportPosition", &ActionTrigger::TeleportPosition)
      .Field("Lerp", &ActionTrigger::Lerp)
      .Field("LerpSpeed", &ActionTrigger::LerpSpeed)
      .Field("Ik", &ActionTrigger::Ik)
      .Field("OnActionStart", &ActionTrigger::OnActionStart)
      .Field("OnActionStop", &ActionTrigger::OnActionStop)
      .Field("PositionSetTimer", &ActionTrigger::PositionSetTimer)
      .Field("PositionLerpTimer", &ActionTrigger::PositionLerpTimer)
      .Field("PositionSet", &ActionTrigger::PositionSet)
      .Field("timer", &ActionTrigger::timer);
  b.Op("SetAction", &ActionTrigger::SetAction)
      .Op("StopAction", &ActionTrigger::StopAction)
      .Op("AddUpdate", &ActionTrigger::AddUpdate)
      .Op("RemoveUpdate", &ActionTrigger::RemoveUpdate)
      .Op("TickUpdate", &ActionTrigger::TickUpdate);
}

void ActionTrigger::AddUpdate() {
  // Once, however often the action is started while it positions.
  if (ticking_) return;
  ticking_ = true;
  GameManager::Instance()->m_TickUpdate.Add(Callback::Of<&ActionTrigger::TickUpdate>(this));
}

void ActionTrigger::RemoveUpdate() {
  if (!ticking_) return;
  ticking_ = false;
  // The GameManager may be gone by now; the flag is cleared either way.
  if (auto gm = GameManager::Instance()) gm->m_TickUpdate.Remove(Callback::Of<&ActionTrigger::TickUpdate>(this));
}

void ActionTrigger::SetAction() {
  // TickUpdate does nothing while PositionSet is true, so a repeated action needs both reset to
  // position again for the full time.
  PositionSet = false;
  timer = 0;
  // A performer that is already set wins over the player; one found here is kept for later calls.
  if (IsPlayer && !Behavior) {
    auto gm = GameManager::Instance();
    if (gm && gm->Player) Behavior = gm->Player->gameObject().GetComponent<HumanoidBehavior>();
  }
  if (!Behavior) {
    engine::Log::Error("ActionTrigger on " + gameObject().name() + " has no one to perform \"" + ActionToPerform + "\"");
    // Leaves before IK, positioning and the start hooks, so none of them run without a performer.
    return;
  }
  Behavior->SetAction(ActionToPerform, this);
  if (AnimationEvents) Behavior->AnimationTriggers = AnimationEvents;
  if (Ik) Ik->SetIk(true);
  if (TeleportPosition) AddUpdate();
  OnActionStart.Run();
}

void ActionTrigger::StopAction() {
  Behavior->StopAction();
  if (Ik) Ik->SetIk(false);
  OnActionStop.Run();
}

void ActionTrigger::TickUpdate() {
  if (PositionSet) return;
  engine::Transform* to = TeleportPosition.Get();
  HumanoidBehavior* who = Behavior.Get();
  if (!to || !who) {
    RemoveUpdate();
    return;
  }
  engine::Transform& t = who->transform();
  float dt = engine::Time::deltaTime();
  if (!Lerp) {
    t.SetPositionAndRotation(to->position(), to->rotation());
  } else {
    // Covers a share of what is left each tick, so it slows towards the end: at LerpSpeed 2 and
    // 0.02 s per tick that is 4%, leaving about 2% after 2 s. The clamp keeps a long frame from
    // overshooting.
    t.SetPositionAndRotation(engine::Lerp(t.position(), to->position(), engine::Clamp01(dt * LerpSpeed)),
                             engine::Quat::Slerp(t.rotation(), to->rotation(), dt * LerpSpeed));
  }
  timer += dt;
  if (timer >= (Lerp ? PositionLerpTimer : PositionSetTimer)) {
    PositionSet = true;
    RemoveUpdate();
  }
}
