/*
 * Switches components on and off and runs the matching callbacks, and passes a behaviour's
 * sequences to the engine. The Lifecycle functions test the flags first, so a repeated call does
 * nothing, and change them before the callback runs.
 */
#include "platform/core/component.h"

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/lifecycle.h"
#include "platform/core/type_info.h"

namespace engine {

Component::~Component() = default;

Transform& Component::transform() const { return go_->transform(); }
const std::string& Component::name() const { return go_->name(); }

bool Component::isActiveAndEnabled() const { return live_ && !destroyPending_; }

std::string Component::DisplayName() const {
  const TypeInfo* t = type();
  return go_->name() + " (" + (t ? t->name : std::string("Component")) + ")";
}

void Component::SetEnabledInternal(bool value) {
  if (enabled_ == value) return;
  enabled_ = value;
  // The enabled flag is stored even when the component's state allows no callback now.
  if (!go_ || !go_->activeInHierarchy() || !created_ || destroyPending_) return;
  if (value)
    Lifecycle::Enable(this);
  else
    Lifecycle::Disable(this);
}

SequenceId Behaviour::StartSequence(Sequence s) { return Engine::Current().StartSequence(this, std::move(s)); }
void Behaviour::StopSequence(SequenceId id) { Engine::Current().StopSequence(id); }
void Behaviour::StopAllSequences() { Engine::Current().StopSequencesOf(this); }

void Lifecycle::Create(Component* c) {
  if (c->created_ || c->destroyPending_) return;
  c->created_ = true;
  Engine::Safe([&] { c->OnCreate(); });
}

void Lifecycle::Enable(Component* c) {
  if (c->live_ || c->destroyPending_ || !c->created_) return;
  // Set before OnEnable so that a component disabling itself inside the callback is seen as live
  // and gets its OnDisable.
  c->live_ = true;
  // A component disabled before its first start is queued again here on a later enable.
  if (!c->started_) Engine::Current().QueueStart(c);
  Engine::Safe([&] { c->OnEnable(); });
}

void Lifecycle::Disable(Component* c) {
  if (!c->live_) return;
  c->live_ = false;
  Engine::Safe([&] { c->OnDisable(); });
}

}  // namespace engine
