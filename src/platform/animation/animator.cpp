/*
 * Plays a controller's states and moves the object with them. Setting a controller builds params_
 * and behaviours_, which share their indices with the controller's parameters and states.
 * AnimationSystem::Frame then calls Update, which picks a transition, advances the clocks, blends
 * motion during a fade, updates the pose, calls state behaviours and applies root motion. Play,
 * the cross-fades and transitions all change state through StartFade, which keeps enter and exit
 * callbacks in order.
 */
#include "platform/animation/animator.h"

#include <algorithm>
#include <cmath>

#include "platform/animation/animation_system.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/type_builder.h"

namespace engine {

RK_REGISTER(Animator)

namespace {

enum { kEnter, kUpdate, kExit };

// Critically damped approach (the usual "smooth damp").
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
  // Keeps the division below away from zero.
  smoothTime = std::max(0.0001f, smoothTime);
  float omega = 2.0f / smoothTime;
  float x = omega * dt;
  float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  float change = current - target;
  float temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * e;
  float out = target + (change + temp) * e;
  // True when the result has passed the target in the direction of travel; snapping to it also
  // brings the velocity to 0.
  if ((target - current > 0) == (out > target)) {  // no overshoot
    out = target;
    velocity = dt > 0 ? (out - target) / dt : 0;
  }
  return out;
}

}  // namespace

void Animator::Describe(TypeBuilder<Animator>& b) {
  // Bound through the setter, not as a plain field, because assigning a controller must also
  // rebuild the parameters and behaviours.
  b.Property("controller", &Animator::runtimeAnimatorController, &Animator::setRuntimeAnimatorController)
      .Field("applyRootMotion", &Animator::applyRootMotion)
      .Field("speed", &Animator::speed)
      .Field("avatar", &Animator::avatar);
  b.ReadOnly("currentState", &Animator::currentStateName).ReadOnly("parameters", &Animator::parameterValues);
  // SetFloat is overloaded, so the cast selects the form without damping.
  b.Op("SetTrigger", &Animator::SetTrigger)
      .Op("ResetTrigger", &Animator::ResetTrigger)
      .Op("SetBool", &Animator::SetBool)
      .Op("SetInteger", &Animator::SetInteger)
      .Op("SetFloat", static_cast<void (Animator::*)(const std::string&, float)>(&Animator::SetFloat))
      .Op("Play", static_cast<void (Animator::*)(const std::string&, int, float)>(&Animator::Play));
}

void Animator::OnEnable() { Engine::Current().Module<AnimationSystem>().Add(this); }

// Tolerates a missing engine or module, so disabling can still run when either is gone.
void Animator::OnDisable() {
  if (Engine* e = Engine::CurrentOrNull())
    if (auto* m = e->FindModule<AnimationSystem>()) m->Remove(this);
}

// Restarts everything, even when the same controller is assigned again: parameters return to their
// defaults and any fade is dropped. The old states get no exit callback. Clearing entered_ makes
// the next Update send the default state's enter callback.
void Animator::setRuntimeAnimatorController(std::shared_ptr<AnimatorController> c) {
  controller_ = std::move(c);
  params_.clear();
  behaviours_.clear();
  current_ = previous_ = Playing{};
  fading_ = false;
  entered_ = false;
  deltaPosition_ = {};
  deltaRotation_ = {};
  if (!controller_) return;
  for (const AnimatorParameter& p : controller_->parameters) params_.push_back(Param{p.type, p.defaultValue, 0});
  for (size_t i = 0; i < controller_->states.size(); ++i)
    behaviours_.push_back(controller_->MakeBehaviours(static_cast<int>(i)));
  if (!controller_->states.empty()) current_.state = controller_->defaultState;
}

// During a fade this is already the state being faded to, since StartFade replaces current_ at
// once.
std::string Animator::currentStateName() const {
  if (!controller_ || current_.state < 0) return "";
  return controller_->states[static_cast<size_t>(current_.state)].name;
}

// ---------------------------------------------------------------- parameters

Value Animator::parameterValues() const {
  Value::Map out;
  if (!controller_) return out;
  for (size_t i = 0; i < params_.size() && i < controller_->parameters.size(); ++i) {
    const Param& p = params_[i];
    Value v;
    switch (p.type) {
      case AnimatorParameterType::Float: v = p.value; break;
      case AnimatorParameterType::Int: v = static_cast<int>(p.value); break;
      case AnimatorParameterType::Bool:
      case AnimatorParameterType::Trigger: v = p.value != 0; break;
    }
    out.emplace_back(controller_->parameters[i].name, std::move(v));
  }
  return out;
}

// Used by the setters: both name and type must match, so SetBool on a Float parameter changes
// nothing and logs a warning. The index found in the controller is valid for params_ because both
// lists have the same order.
Animator::Param* Animator::FindParam(const std::string& name, AnimatorParameterType type, bool quiet) {
  if (!controller_) return nullptr;
  int i = controller_->FindParameter(name);
  if (i < 0 || params_[static_cast<size_t>(i)].type != type) {
    if (!quiet) Log::Warning("Parameter '" + name + "' does not exist.");
    return nullptr;
  }
  return &params_[static_cast<size_t>(i)];
}

// Used by the getters, which ignore the type: GetBool on a Float parameter is true for a nonzero
// value.
const Animator::Param* Animator::FindParam(const std::string& name) const {
  if (!controller_) return nullptr;
  int i = controller_->FindParameter(name);
  return i < 0 ? nullptr : &params_[static_cast<size_t>(i)];
}

bool Animator::HasParameter(const std::string& name) const { return FindParam(name) != nullptr; }

void Animator::SetBool(const std::string& name, bool v) {
  if (Param* p = FindParam(name, AnimatorParameterType::Bool)) p->value = v ? 1.0f : 0.0f;
}
bool Animator::GetBool(const std::string& name) const {
  const Param* p = FindParam(name);
  return p && p->value != 0;
}
void Animator::SetInteger(const std::string& name, int v) {
  // Every parameter type shares one float slot, which holds integers exactly up to 16,777,216 in
  // magnitude.
  if (Param* p = FindParam(name, AnimatorParameterType::Int)) p->value = static_cast<float>(v);
}
int Animator::GetInteger(const std::string& name) const {
  const Param* p = FindParam(name);
  return p ? static_cast<int>(p->value) : 0;
}
void Animator::SetFloat(const std::string& name, float v) {
  if (Param* p = FindParam(name, AnimatorParameterType::Float)) {
    p->value = v;
    // Without this, a later damped SetFloat would start with speed left over from an earlier
    // approach.
    p->dampVelocity = 0;
  }
}
// Moves one step towards v per call, so it must be called repeatedly to arrive; a dampTime of zero
// or less sets v at once.
void Animator::SetFloat(const std::string& name, float v, float dampTime, float deltaTime) {
  if (Param* p = FindParam(name, AnimatorParameterType::Float))
    p->value = dampTime > 0 ? SmoothDamp(p->value, v, p->dampVelocity, dampTime, deltaTime) : v;
}
float Animator::GetFloat(const std::string& name) const {
  const Param* p = FindParam(name);
  return p ? p->value : 0;
}
// The trigger stays set until a transition uses it or ResetTrigger clears it; setting it twice
// before that still counts once.
void Animator::SetTrigger(const std::string& name) {
  if (Param* p = FindParam(name, AnimatorParameterType::Trigger)) p->value = 1;
}
void Animator::ResetTrigger(const std::string& name) {
  if (Param* p = FindParam(name, AnimatorParameterType::Trigger)) p->value = 0;
}

// ---------------------------------------------------------------- states

AnimatorStateInfo Animator::Info(const Playing& p) const {
  AnimatorStateInfo info;
  if (!controller_ || p.state < 0) return info;
  const AnimatorStateDef& s = controller_->states[static_cast<size_t>(p.state)];
  info.name = s.name;
  info.tag = s.tag;
  info.length = s.length;
  info.speed = s.speed;
  info.loop = s.loop;
  // Measured in state lengths and not wrapped here: 3 s into a 2 s state gives 1.5.
  info.normalizedTime = p.time / s.length;
  return info;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int) const { return Info(current_); }
AnimatorStateInfo Animator::GetNextAnimatorStateInfo(int) const { return fading_ ? Info(previous_) : AnimatorStateInfo{}; }

void Animator::CallBehaviours(int state, int which, const AnimatorStateInfo& info) {
  // Also covers the case of no current state, whose index is negative.
  if (state < 0 || state >= static_cast<int>(behaviours_.size())) return;
  // Copy: a behaviour may swap the controller.
  auto list = behaviours_[static_cast<size_t>(state)];
  for (auto& b : list) {
    Engine::Safe([&] {
      if (which == kEnter)
        b->OnStateEnter(*this, info, 0);
      else if (which == kUpdate)
        b->OnStateUpdate(*this, info, 0);
      else
        b->OnStateExit(*this, info, 0);
    });
  }
}

// Switches to a state, blending for the given seconds or cutting if that is zero. Say A is fading
// into B when C is requested: A exits first in either case. With a blend, B becomes previous_ and
// exits when the new fade ends; with a cut, B exits now. C's enter callback comes last, once
// current_ already describes it.
void Animator::StartFade(int state, float seconds, float offsetSeconds) {
  if (fading_) CallBehaviours(previous_.state, kExit, Info(previous_));  // cut short
  if (seconds > 0 && current_.state >= 0) {
    previous_ = current_;
    fading_ = true;
    fadeElapsed_ = 0;
    fadeDuration_ = seconds;
  } else {
    // A state whose enter callback was never sent gets no exit callback on a cut.
    if (current_.state >= 0 && entered_) CallBehaviours(current_.state, kExit, Info(current_));
    fading_ = false;
  }
  current_ = Playing{state, std::max(offsetSeconds, 0.0f)};
  entered_ = true;
  CallBehaviours(state, kEnter, Info(current_));
}

void Animator::Play(const std::string& state, int, float normalizedTime) {
  if (!controller_) return;
  int s = controller_->FindState(state);
  if (s < 0) {
    Log::Warning("Animator.Play: State could not be found");
    return;
  }
  // A zero fade makes this a cut. The start time is a fraction of the target's length, so 0.5 in a
  // 2 s state starts at 1 s.
  StartFade(s, 0, normalizedTime * controller_->states[static_cast<size_t>(s)].length);
}

void Animator::CrossFade(const std::string& state, float normalizedDuration, int, float normalizedTimeOffset) {
  if (!controller_) return;
  int s = controller_->FindState(state);
  if (s < 0) {
    Log::Warning("Animator.CrossFade: State could not be found");
    return;
  }
  // The duration is a fraction of the state being left, while the offset is a fraction of the
  // state being entered. With no current state the length is 0, which turns the fade into a cut.
  float sourceLength = current_.state >= 0 ? controller_->states[static_cast<size_t>(current_.state)].length : 0;
  StartFade(s, normalizedDuration * sourceLength,
            normalizedTimeOffset * controller_->states[static_cast<size_t>(s)].length);
}

void Animator::CrossFadeInFixedTime(const std::string& state, float seconds, int, float fixedTimeOffset) {
  if (!controller_) return;
  int s = controller_->FindState(state);
  if (s < 0) {
    Log::Warning("Animator.CrossFadeInFixedTime: State could not be found");
    return;
  }
  StartFade(s, seconds, fixedTimeOffset);
}

// Conditions are joined by "and", so an empty list holds; that lets a transition fire on its exit
// time alone.
bool Animator::ConditionsHold(const AnimatorTransition& t) const {
  for (const AnimatorCondition& c : t.conditions) {
    int i = controller_->FindParameter(c.parameter);
    float v = params_[static_cast<size_t>(i)].value;
    bool ok = false;
    switch (c.mode) {
      case AnimatorConditionMode::If: ok = v != 0; break;
      case AnimatorConditionMode::IfNot: ok = v == 0; break;
      case AnimatorConditionMode::Greater: ok = v > c.threshold; break;
      case AnimatorConditionMode::Less: ok = v < c.threshold; break;
      case AnimatorConditionMode::Equals: ok = v == c.threshold; break;
      case AnimatorConditionMode::NotEqual: ok = v != c.threshold; break;
    }
    if (!ok) return false;
  }
  return true;
}

// Takes the first transition that qualifies, so the controller's list order is the priority.
// Nothing is evaluated during a fade, and triggers set meanwhile keep waiting.
void Animator::EvaluateTransitions() {
  if (fading_) return;
  for (const AnimatorTransition& t : controller_->transitions) {
    if (t.from >= 0 && t.from != current_.state) continue;
    // A negative from matches whatever state is current; skipping its own target keeps it from
    // restarting that state over and over.
    if (t.from < 0 && t.to == current_.state) continue;
    if (t.hasExitTime && Info(current_).normalizedTime < t.exitTime) continue;
    if (t.conditions.empty() && !t.hasExitTime) continue;  // would fire every update
    if (!ConditionsHold(t)) continue;
    // Only the transition that fires consumes its triggers, and it does so before StartFade, so
    // enter callbacks already see them cleared.
    for (const AnimatorCondition& c : t.conditions) {
      int i = controller_->FindParameter(c.parameter);
      if (params_[static_cast<size_t>(i)].type == AnimatorParameterType::Trigger) params_[static_cast<size_t>(i)].value = 0;
    }
    float sourceLength = controller_->states[static_cast<size_t>(current_.state)].length;
    // A relative duration scales with the state being left: 0.25 of a 2 s state fades for 0.5 s.
    StartFade(t.to, t.fixedDuration ? t.duration : t.duration * sourceLength, 0);
    return;
  }
}

void Animator::Update(float frameDt) {
  // Cleared before the early return, so an update without a state reports no movement instead of
  // the last frame's.
  deltaPosition_ = {};
  deltaRotation_ = {};
  lastDt_ = 0;
  if (!controller_ || current_.state < 0) return;
  // The animator's speed scales state clocks and fades alike: at speed 2 a 0.4 s fade ends after
  // 0.2 s of frame time. lastDt_ keeps the unscaled time.
  float dt = frameDt * speed;
  lastDt_ = frameDt;
  if (!entered_) {
    entered_ = true;
    CallBehaviours(current_.state, kEnter, Info(current_));
  }
  EvaluateTransitions();

  const auto& states = controller_->states;
  const AnimatorStateDef& cur = states[static_cast<size_t>(current_.state)];
  current_.time += dt * cur.speed;
  float weight = 1;
  Vec3 vel = cur.velocity * cur.speed;
  float turn = cur.angularSpeed * cur.speed;
  if (fading_) {
    const AnimatorStateDef& prev = states[static_cast<size_t>(previous_.state)];
    previous_.time += dt * prev.speed;
    fadeElapsed_ += dt;
    // StartFade sets fading_ only with a positive duration, so this never divides by zero. At 0.1
    // s of a 0.4 s fade the weight is 0.25, and speeds of 2 and 4 blend to 2 * 0.75 + 4 * 0.25 =
    // 2.5.
    weight = Clamp01(fadeElapsed_ / fadeDuration_);
    vel = prev.velocity * prev.speed * (1 - weight) + vel * weight;
    turn = prev.angularSpeed * prev.speed * (1 - weight) + turn * weight;
  }

  // State velocity is relative to the object, so it is turned into world space using the rotation
  // from before this frame's turn.
  deltaPosition_ = transform().rotation() * vel * dt;
  deltaRotation_ = Quat::AngleAxis(turn * dt, Vec3::Up());

  UpdatePose(weight);

  if (fading_) CallBehaviours(previous_.state, kUpdate, Info(previous_));
  CallBehaviours(current_.state, kUpdate, Info(current_));
  if (fading_ && weight >= 1) {
    // Cleared before the exit callback; otherwise a behaviour that calls Play there would make
    // StartFade send the same exit again.
    fading_ = false;
    CallBehaviours(previous_.state, kExit, Info(previous_));
  }

  bool handled = false;
  const auto& comps = gameObject().components();
  // Indexed, with the size read again each pass, because a handler may add components and
  // invalidate iterators.
  for (size_t i = 0; i < comps.size(); ++i) {
    Component* c = comps[i].get();
    if (!c->isActiveAndEnabled()) continue;
    if (auto* h = dynamic_cast<AnimatorMoveHandler*>(c)) {
      // An enabled handler takes over root motion entirely, whether or not it moves the object;
      // applyRootMotion counts only when there is none.
      handled = true;
      Engine::Safe([&] { h->OnAnimatorMove(); });
    }
  }
  if (!handled && applyRootMotion) {
    Transform& t = transform();
    // Renormalising stops rounding errors from building up in the rotation over many frames.
    t.SetPositionAndRotation(t.position() + deltaPosition_, (deltaRotation_ * t.rotation()).Normalized());
  }
}

// ---------------------------------------------------------------- AnimationSystem

void AnimationSystem::Add(Animator* a) {
  // A second Add is ignored; a duplicate entry would advance the animator twice per frame.
  if (std::find(animators_.begin(), animators_.end(), a) == animators_.end()) animators_.push_back(a);
}
void AnimationSystem::Remove(Animator* a) { animators_.erase(std::remove(animators_.begin(), animators_.end(), a), animators_.end()); }
void AnimationSystem::ComponentDestroyed(Component* c) {
  // Drops the raw pointer, since Frame calls handle() on each entry and must not find a destroyed
  // animator there.
  if (auto* a = dynamic_cast<Animator*>(c)) Remove(a);
}

void AnimationSystem::Frame(float dt) {
  // Taken out while in use: an update that runs a frame of its own gets a fresh list.
  std::vector<Handle> live = std::move(live_);
  live.clear();
  // Handles are collected first because an update may enable, disable or destroy animators and so
  // change animators_. One destroyed meanwhile resolves to null and is skipped; one added
  // meanwhile waits for the next frame.
  for (Animator* a : animators_) live.push_back(a->handle());
  for (Handle h : live)
    if (auto* a = static_cast<Animator*>(ObjectDB::Resolve(h)); a && a->isActiveAndEnabled())
      Engine::Safe([&] { a->Update(dt); });
  // Hands the storage back so that the next frame can reuse its capacity.
  live_ = std::move(live);
}

}  // namespace engine
