/*
 * Hands a character over to a cutscene and takes it back. IsTimeLine makes the switch: it removes
 * or restores the rig's animator controller, toggles the grounder and moves the visible model out
 * of or back under the rig. Between the two switches, OnLateFrame keeps the rig lined up with the
 * detached model.
 */
#include "story/timeline_handler.h"

#include "core/common_methods.h"
#include "platform/animation/animator.h"
#include "platform/core/game_object.h"
#include "platform/core/type_builder.h"
#include "platform/ik/grounder_ik.h"
#include "story/timeline_manager.h"

RK_REGISTER(TimelineHandler)

void TimelineHandler::Describe(engine::TypeBuilder<TimelineHandler>& b) {
  b.Field("m_Character", &TimelineHandler::m_Character)
      .Field("AnimatorController", &TimelineHandler::AnimatorController)
      .Field("m_Animator", &TimelineHandler::m_Animator)
      .Field("m_Grounder", &TimelineHandler::m_Grounder)
      .Field("m_TimelineManager", &TimelineHandler::m_TimelineManager)
      .Field("isInit", &TimelineHandler::isInit);
  b.Op("IsTimeLine", &TimelineHandler::IsTimeLine);
}

void TimelineHandler::Init() {
  m_Animator = gameObject().GetComponent<engine::Animator>();
  // Must be read before the first switch clears it. Running Init again during a cutscene would
  // save null, and the rig would have no controller to get back, hence the isInit guard.
  AnimatorController = m_Animator ? m_Animator->runtimeAnimatorController() : nullptr;
  m_Grounder = gameObject().GetComponentInChildren<engine::GrounderIK>(true);
  m_TimelineManager = TimelineManager::Instance();
  isInit = true;
}

void TimelineHandler::IsTimeLine(bool timeline) {
  if (!isInit) Init();
  if (m_Animator) m_Animator->setRuntimeAnimatorController(timeline ? nullptr : AnimatorController);
  // Searched for again on each switch, inactive children included, so a grounder added or replaced
  // since Init is the one toggled.
  m_Grounder = gameObject().GetComponentInChildren<engine::GrounderIK>(true);
  if (m_Grounder) m_Grounder->setEnabled(!timeline);
  engine::Animator* model = m_Character.Get();
  // A character without a separate model still has its animator controller and grounder switched.
  if (!model) return;
  engine::Transform& t = model->transform();
  if (timeline && t.parent()) {
    t.SetParent(nullptr, true);
    return;
  }
  // Re-entering the rig resets it; a rig that was switched off stays off.
  bool wasActive = gameObject().activeSelf();
  gameObject().SetActive(false);
  t.SetParent(&transform(), true);
  gameObject().SetActive(wasActive);
}

void TimelineHandler::OnLateFrame() {
  engine::Animator* model = m_Character.Get();
  if (!isInit || !model) return;
  TimelineManager* tm = m_TimelineManager.Get();
  bool playing = tm && tm->IsTimelinePlaying;
  engine::Transform& t = model->transform();
  // The model leads and the rig follows, so the rig is already in place when the model returns to
  // it.
  if (playing) CommonMethods::Align(&transform(), &t);
  if (t.parent() != &transform() && !playing) {
    t.setLocalPosition({});
    engine::Quat q = t.localRotation();
    t.setLocalRotation({q.x, 0, q.z, q.w});
  }
}
