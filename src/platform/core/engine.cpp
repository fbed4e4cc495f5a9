/*
 * Runs the game: it owns the subsystems and modules, advances the clocks, calls component
 * callbacks, resumes timed sequences and deletes destroyed objects. Step fixes the order of a
 * frame, from starts through physics, frame callbacks and sequences to late callbacks, destroys
 * and scene loads. Destroy stops an object at once but only queues it; FlushDestroys later runs
 * OnDestroy, clears the engine's lists and frees the memory. Components and sequences are flagged
 * first and erased from their lists by Compact, so loops over those lists can go by index while
 * callbacks run.
 */
#include "platform/core/engine.h"

#include <algorithm>
#include <cmath>

#include "platform/assets/assets.h"
#include "platform/core/game_object.h"
#include "platform/core/lifecycle.h"
#include "platform/core/log.h"
#include "platform/core/network_activity.h"
#include "platform/core/scene.h"
#include "platform/core/scene_builder.h"
#include "platform/core/scene_manager.h"
#include "platform/core/type_info.h"
#include "platform/device/device.h"
#include "platform/input/virtual_input.h"
#include "platform/persist/prefs_store.h"
#include "platform/settings/settings_store.h"

namespace engine {

struct SequenceState {
  SequenceId id = 0;
  Handle owner;
  // Used only for comparing addresses in StopSequencesOf; the handle is what gets resolved to
  // reach the owner.
  const Component* ownerPtr = nullptr;
  Sequence::Handle coro;
  WaitKind wait = WaitKind::None;
  double until = 0;
  // The first frame in which the sequence may resume, whatever its wait says.
  int64_t minFrame = 0;
  std::function<bool()> predicate;
  // True while the coroutine is executing, when its frame must not be destroyed.
  bool running = false;
  bool cancelled = false;
  bool finished = false;

  void DestroyCoro() {
    if (coro) {
      coro.destroy();
      coro = {};
    }
  }
};

namespace {
Engine* g_current = nullptr;
uint64_t g_runId = 0;
}  // namespace

Engine::Engine(EngineConfig config) : config_(std::move(config)) {
  if (g_current) throw InvalidOperationException("only one engine may run at a time");
  // Set before the subsystems are built, so their constructors can already reach
  // Engine::Current().
  g_current = this;
  ++g_runId;
  prefs_ = std::make_unique<PrefsStore>(config_.dataDir);
  settings_ = std::make_unique<SettingsStore>(config_.dataDir);
  input_ = std::make_unique<VirtualInput>();
  device_ = std::make_unique<Device>(config_.dataDir);
  assets_ = std::make_unique<Assets>(config_.assetsDir);
  scenes_ = std::make_unique<SceneManager>(*this, config_.assetsDir);
}

// Objects go first, while the scenes and modules that FlushDestroys calls still exist. Sequences
// left over are freed next, then the modules in reverse order of their list. g_current is cleared
// last, so Current() still works in the code that runs during these steps.
Engine::~Engine() {
  scenes_->UnloadAll();
  FlushDestroys();
  for (auto& s : sequences_) s->DestroyCoro();
  sequences_.clear();
  scenes_.reset();
  for (auto it = modules_.rbegin(); it != modules_.rend(); ++it) it->reset();
  prefs_.reset();  // writes what is pending
  settings_.reset();
  g_current = nullptr;
}

Engine& Engine::Current() {
  if (!g_current) throw InvalidOperationException("no engine is running");
  return *g_current;
}
Engine* Engine::CurrentOrNull() { return g_current; }
uint64_t Engine::RunId() { return g_runId; }

void Engine::ReportException(const std::exception& e) { Log::Exception(e); }


// ---------------------------------------------------------------- frame loop

void Engine::Step(double realDt) {
  ++frameCount_;
  // The unscaled clock ignores timeScale: a real 0.02 s at scale 0.5 moves game time by 0.01 s.
  // Input is given the unscaled delta, so it keeps its pace when the game is slowed or paused.
  unscaledDeltaTime_ = static_cast<float>(realDt);
  unscaledTime_ += realDt;
  deltaTime_ = static_cast<float>(realDt * timeScale_);
  time_ += realDt * timeScale_;
  inFrame_ = true;

  input_->BeginFrame(unscaledDeltaTime_);
  scenes_->BeginFrame();
  ForEachModule([&](EngineModule* m) { m->BeginFrame(); });
  // Starts run before physics and frame callbacks, since RunList skips components that have not
  // started.
  RunStarts();

  RunPhysicsSteps();

  RunList(frameList_, &Component::OnFrame);
  ForEachModule([&](EngineModule* m) { m->Frame(deltaTime_); });
  RunSequences();
  ForEachModule([&](EngineModule* m) { m->AfterSequences(deltaTime_); });
  RunList(lateList_, &Component::OnLateFrame);
  ForEachModule([&](EngineModule* m) { m->LateFrame(); });

  FlushDestroys();
  scenes_->ProcessLoads(true);
  // The second flush deletes what processing the loads has queued for destruction.
  FlushDestroys();
  input_->EndFrame();
  prefs_->EndFrame();
  settings_->EndFrame();
  inFrame_ = false;
  if (needsCompact_) Compact();
}

void Engine::RunPhysicsSteps() {
  // Takes fixed steps until less than one is owed: with a step of 0.02 and 0.05 elapsed, two steps
  // run and 0.01 waits for a later frame. The 1e-9 keeps rounding from delaying a step that is
  // just due.
  for (int steps = 0; fixedTime_ + fixedDeltaTime_ <= time_ + 1e-9; ++steps) {
    double next = fixedTime_ + fixedDeltaTime_;
    // At the cap, or where a step no longer moves a clock this large: drop
    // the whole steps still owed and keep the part of one that is not.
    if (steps == kMaxPhysicsStepsPerFrame || next == fixedTime_) {
      // If 0.25 s is still owed at a step of 0.02, fmod leaves 0.01 and the physics clock is set
      // that far behind game time. A step of zero makes fmod return NaN, and the clocks are then
      // simply made equal.
      double partial = std::fmod(time_ - fixedTime_, static_cast<double>(fixedDeltaTime_));
      fixedTime_ = std::isfinite(partial) ? time_ - partial : time_;
      break;
    }
    fixedTime_ = next;
    inPhysicsStep_ = true;
    RunList(physicsList_, &Component::OnPhysicsStep);
    ForEachModule([&](EngineModule* m) { m->PhysicsStep(fixedDeltaTime_); });
    inPhysicsStep_ = false;
  }
}

int Engine::pendingNetworkRequests() const { return network_ ? network_->requestsPending() : 0; }

std::vector<EngineModule*> Engine::modules() const {
  std::vector<EngineModule*> out;
  // The destructor empties the module slots one by one, so a slot can be null during teardown.
  for (const auto& m : modules_)
    if (m) out.push_back(m.get());
  return out;
}

// Does the destroys and loads that end a frame without advancing the clocks or running frame
// callbacks.
void Engine::ProcessDeferred() {
  FlushDestroys();
  scenes_->ProcessLoads(false);
  FlushDestroys();
  if (needsCompact_) Compact();
  prefs_->EndFrame();
}

void Engine::SetFocus(bool focused) {
  focused_ = focused;
  // The count is taken up front, so components added by a callback are not told of this change.
  // Indexing stays valid if the list grows.
  size_t n = focusList_.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = focusList_[i];
    if (!c || c->dead_ || c->destroyPending_ || !c->created_ || !c->gameObject().activeInHierarchy()) continue;
    Safe([&] { c->OnFocus(focused); });
  }
}

void Engine::RunStarts() {
  // The size is read again on each pass, so components queued by an OnStart are started in the
  // same call.
  for (size_t i = 0; i < pendingStart_.size(); ++i) {
    Component* c = pendingStart_[i];
    // Cleared even when the component is skipped below; otherwise QueueStart would refuse it on a
    // later enable.
    c->startQueued_ = false;
    if (c->dead_ || c->destroyPending_ || c->started_ || !c->live_) continue;
    c->started_ = true;
    Safe([&] { c->OnStart(); });
  }
  pendingStart_.clear();
}

void Engine::RunList(std::vector<Component*>& list, void (Component::*fn)()) {
  // Components added during the pass wait for the next one, and the index survives a reallocation
  // of the list.
  size_t n = list.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = list[i];
    if (c->dead_ || !c->started_ || !c->live_ || c->destroyPending_) continue;
    Safe([&] { (c->*fn)(); });
  }
}

void Engine::Track(Component* c) {
  const TypeInfo* t = c->type();
  // The type's callback mask decides which lists the component joins, so the loops do not visit
  // types without that callback. A component without type information joins none.
  uint32_t m = t ? t->callbacks : 0;
  if (m & kCbFrame) frameList_.push_back(c);
  if (m & kCbLateFrame) lateList_.push_back(c);
  if (m & kCbPhysicsStep) physicsList_.push_back(c);
  if (m & kCbFocus) focusList_.push_back(c);
}

void Engine::QueueStart(Component* c) {
  if (c->started_ || c->startQueued_) return;
  c->startQueued_ = true;
  pendingStart_.push_back(c);
}

void Engine::Compact() {
  auto dead = [](Component* c) { return c->dead_; };
  for (auto* l : {&frameList_, &lateList_, &physicsList_, &focusList_, &pendingStart_})
    l->erase(std::remove_if(l->begin(), l->end(), dead), l->end());
  // While a sequence is executing, its entry and its neighbours must stay put, because
  // RunSequences may be walking the list by index further up the stack.
  if (!running_) {
    sequences_.erase(std::remove_if(sequences_.begin(), sequences_.end(),
                                    [](auto& s) { return (s->finished || s->cancelled) && !s->running; }),
                     sequences_.end());
  }
  needsCompact_ = false;
}

// ---------------------------------------------------------------- destroy

static void MarkTree(GameObject* go, std::vector<Component*>& comps, std::vector<GameObject*>& objs) {
  // Gathers the object and its descendants, parents first. It changes nothing itself; the callers
  // set the flags.
  objs.push_back(go);
  for (auto& c : go->components()) comps.push_back(c.get());
  for (Transform* child : go->transform().children()) MarkTree(&child->gameObject(), comps, objs);
}

void Engine::Destroy(Object* o) {
  if (!o) return;
  if (auto* go = dynamic_cast<GameObject*>(o)) {
    // Destroying an object that is already pending does nothing.
    if (go->destroyPending_) return;
    std::vector<Component*> comps;
    std::vector<GameObject*> objs;
    MarkTree(go, comps, objs);
    // Stop callbacks at once; deletion waits for the end of the frame.
    for (Component* c : comps) {
      Lifecycle::Disable(c);
      StopSequencesOf(c);
    }
    for (GameObject* g : objs) g->destroyPending_ = true;
    for (Component* c : comps) c->destroyPending_ = true;
    pendingDestroy_.push_back(go);
  } else if (auto* c = dynamic_cast<Component*>(o)) {
    if (c->destroyPending_) return;
    // An object needs its transform for its whole life, so the transform can go only together with
    // its object.
    if (dynamic_cast<Transform*>(c)) {
      Log::Error("Destroying the transform of " + c->gameObject().name() + " is not allowed");
      return;
    }
    Lifecycle::Disable(c);
    StopSequencesOf(c);
    c->destroyPending_ = true;
    pendingDestroy_.push_back(c);
  }
}

void Engine::FlushDestroys() {
  // An OnDestroy may destroy more objects. They land in the emptied queue and are handled by
  // another round of the loop.
  while (!pendingDestroy_.empty()) {
    std::vector<Object*> batch;
    batch.swap(pendingDestroy_);
    std::vector<Handle> handles;
    for (Object* o : batch) handles.push_back(o->handle());

    // OnDestroy for everything in the batch first, then delete.
    std::vector<GameObject*> roots;
    std::vector<Component*> loose;
    for (Handle h : handles) {
      // Objects are looked up by handle, so one that no longer exists is skipped.
      Object* o = ObjectDB::Resolve(h);
      if (!o) continue;
      if (auto* go = dynamic_cast<GameObject*>(o)) {
        std::vector<Component*> comps;
        std::vector<GameObject*> objs;
        MarkTree(go, comps, objs);
        for (Component* c : comps)
          if (c->created_ && !c->dead_) Safe([&] { c->OnDestroy(); });
        roots.push_back(go);
      } else if (auto* c = dynamic_cast<Component*>(o)) {
        if (c->created_ && !c->dead_) Safe([&] { c->OnDestroy(); });
        loose.push_back(c);
      }
    }
    // Mark dead and drop from the lists before memory goes.
    std::vector<Handle> rootHandles, looseHandles;
    for (GameObject* go : roots) {
      std::vector<Component*> comps;
      std::vector<GameObject*> objs;
      MarkTree(go, comps, objs);
      for (Component* c : comps) {
        c->dead_ = true;
        // Modules hear of the component while its memory is still valid, which is their chance to
        // drop pointers to it.
        ForEachModule([&](EngineModule* m) { m->ComponentDestroyed(c); });
        StopSequencesOf(c);
      }
      rootHandles.push_back(go->handle());
    }
    for (Component* c : loose) {
      c->dead_ = true;
      ForEachModule([&](EngineModule* m) { m->ComponentDestroyed(c); });
      StopSequencesOf(c);
      looseHandles.push_back(c->handle());
    }
    needsCompact_ = true;
    // The engine's lists must let go of the dead components before the deletions below, or they
    // would hold dangling pointers.
    Compact();
    for (Handle h : looseHandles) {
      auto* c = static_cast<Component*>(ObjectDB::Resolve(h));
      if (!c) continue;
      auto& list = c->go_->components_;
      list.erase(std::remove_if(list.begin(), list.end(), [&](auto& p) { return p.get() == c; }), list.end());
    }
    // An object whose ancestor was in the same batch may already have been deleted with it, so
    // each handle is resolved again and a null is skipped.
    for (Handle h : rootHandles)
      if (auto* go = static_cast<GameObject*>(ObjectDB::Resolve(h))) DeleteObjectTree(go);
    for (Scene* s : scenes_->loadedScenes()) s->Compact();
  }
}

void Engine::DeleteObjectTree(GameObject* go) {
  // Works on a copy of the child list, because the recursive calls detach and delete those
  // children. Children go before their parent.
  std::vector<Transform*> kids = go->transform().children();
  for (Transform* k : kids) DeleteObjectTree(&k->gameObject());
  go->transform().DetachRaw();
  if (Scene* s = go->scene()) {
    std::unique_ptr<GameObject> owned = s->Release(go);
    owned.reset();
  }
}

// ---------------------------------------------------------------- copies

GameObject* Engine::Instantiate(GameObject* original, Transform* parent) {
  if (!original) ThrowNullReference();
  // The copy goes to the parent's scene, or to the active scene without a parent. If that yields
  // no scene, the survivor scene takes it.
  Scene* scene = parent ? parent->gameObject().scene() : scenes_->activeScene();
  if (!scene) scene = scenes_->survivorScene();
  GameObject* copy = SceneBuilder::Clone(*this, original, *scene, parent);
  return copy;
}

GameObject* Engine::Instantiate(GameObject* original, Vec3 position, Quat rotation) {
  GameObject* copy = Instantiate(original, nullptr);
  copy->transform().SetPositionAndRotation(position, rotation);
  return copy;
}

// ---------------------------------------------------------------- sequences

SequenceId Engine::StartSequence(Behaviour* owner, Sequence s) {
  if (!owner) ThrowNullReference();
  // From here the engine owns the coroutine, so the rejected case below has to destroy it itself.
  // A return of 0 means that nothing was started.
  Sequence::Handle h = s.Release();
  if (!h) return 0;
  if (!owner->gameObject().activeInHierarchy() || owner->isDestroying()) {
    h.destroy();
    Log::Error("Coroutine couldn't be started because the the game object '" + owner->gameObject().name() +
               "' is inactive!");
    return 0;
  }
  auto st = std::make_unique<SequenceState>();
  st->id = nextSequenceId_++;
  st->owner = owner->handle();
  st->ownerPtr = owner;
  st->coro = h;
  // Must be set before the first resume, because the awaitables write their wait into this state.
  h.promise().state = st.get();
  // The vector may grow if the sequence starts another one, but the state lives on the heap and
  // its address holds. Resume only flags a finished state, so its id can still be read afterwards.
  SequenceState* raw = st.get();
  sequences_.push_back(std::move(st));
  Resume(*raw);
  return raw->id;
}

void Engine::Resume(SequenceState& s) {
  if (s.finished || s.cancelled || !s.coro) return;
  // Sequences can start others while they run, so the previous one is remembered and restored.
  SequenceState* prev = running_;
  running_ = &s;
  s.running = true;
  s.wait = WaitKind::None;
  s.coro.resume();
  s.running = false;
  running_ = prev;
  if (s.coro && s.coro.done()) s.finished = true;
  if (s.finished || s.cancelled) {
    // A sequence that stops itself is only marked as cancelled while it runs; its frame is freed
    // here, once control has left it.
    s.DestroyCoro();
    needsCompact_ = true;
  }
}

void Engine::RunSequences() {
  // Going by index takes in sequences that are added during the pass. Those already waiting for a
  // later frame are passed over by the minFrame test.
  for (size_t i = 0; i < sequences_.size(); ++i) {
    SequenceState& s = *sequences_[i];
    if (s.finished || s.cancelled || s.running) continue;
    if (frameCount_ < s.minFrame) continue;
    auto* owner = static_cast<Component*>(ObjectDB::Resolve(s.owner));
    // A missing, destroyed or inactive owner ends the sequence for good. Merely disabling the
    // component does not, since only the object's activity is tested.
    if (!owner || owner->isDestroying() || !owner->gameObject().activeInHierarchy()) {
      s.cancelled = true;
      s.DestroyCoro();
      needsCompact_ = true;
      continue;
    }
    bool ready = false;
    switch (s.wait) {
      case WaitKind::None:
      case WaitKind::NextFrame: ready = true; break;
      // The small tolerance stops accumulated rounding from costing an extra frame.
      case WaitKind::GameSeconds: ready = time_ >= s.until - 1e-6; break;
      case WaitKind::RealSeconds: ready = unscaledTime_ >= s.until - 1e-6; break;
      case WaitKind::Until:
        try {
          // An empty predicate is never ready. One that throws is reported and cancels the
          // sequence, so it is not called again each frame.
          ready = s.predicate && s.predicate();
        } catch (const std::exception& e) {
          ReportException(e);
          s.cancelled = true;
          s.DestroyCoro();
          needsCompact_ = true;
          continue;
        }
        break;
    }
    if (ready) Resume(*sequences_[i]);
  }
  if (needsCompact_) Compact();
}

void Engine::StopSequence(SequenceId id) {
  for (auto& s : sequences_) {
    if (s->id != id) continue;
    s->cancelled = true;
    // A running coroutine cannot be destroyed from inside itself; Resume does it when control
    // returns.
    if (!s->running) s->DestroyCoro();
    needsCompact_ = true;
  }
}

void Engine::StopSequencesOf(const Component* owner) {
  for (auto& s : sequences_) {
    // Matching by address needs no lookup, so this also works for components already marked dead.
    if (s->ownerPtr != owner || s->finished || s->cancelled) continue;
    s->cancelled = true;
    if (!s->running) s->DestroyCoro();
    needsCompact_ = true;
  }
}

size_t Engine::runningSequences() const {
  return static_cast<size_t>(std::count_if(sequences_.begin(), sequences_.end(),
                                           [](auto& s) { return !s->finished && !s->cancelled; }));
}

// ---------------------------------------------------------------- awaitables

static SequenceState& StateOf(Sequence::Handle h) { return *h.promise().state; }

void WaitSeconds::await_suspend(Sequence::Handle h) const {
  Engine& e = Engine::Current();
  SequenceState& s = StateOf(h);
  s.wait = WaitKind::GameSeconds;
  s.until = e.time() + seconds;
  // The next frame is the earliest even for a wait of zero: a WaitSeconds of 0 in frame 10 resumes
  // in frame 11 at the soonest. This also keeps RunSequences from resuming a sequence twice in one
  // frame.
  s.minFrame = e.frameCount() + 1;
}

// Counts on the unscaled clock, so the wait still ends while timeScale is zero.
void WaitRealSeconds::await_suspend(Sequence::Handle h) const {
  Engine& e = Engine::Current();
  SequenceState& s = StateOf(h);
  s.wait = WaitKind::RealSeconds;
  s.until = e.unscaledTime() + seconds;
  s.minFrame = e.frameCount() + 1;
}

void NextFrame::await_suspend(Sequence::Handle h) const {
  SequenceState& s = StateOf(h);
  s.wait = WaitKind::NextFrame;
  s.minFrame = Engine::Current().frameCount() + 1;
}

void WaitUntil::await_suspend(Sequence::Handle h) const {
  SequenceState& s = StateOf(h);
  s.wait = WaitKind::Until;
  s.predicate = predicate;
  s.minFrame = Engine::Current().frameCount() + 1;
}

// The exception is logged and goes no further, so a failing sequence does not break the frame loop
// that resumed it.
void Sequence::promise_type::unhandled_exception() {
  try {
    throw;
  } catch (const std::exception& e) {
    Engine::ReportException(e);
  } catch (...) {
    Log::Error("Exception: unknown error in a timed sequence");
  }
}

Sequence& Sequence::operator=(Sequence&& o) noexcept {
  if (this != &o) {
    // The frame held so far is freed before the new one is taken over, and the source is emptied
    // so that only one object destroys it.
    if (h_) h_.destroy();
    h_ = o.h_;
    o.h_ = {};
  }
  return *this;
}

Sequence::~Sequence() {
  // Frees a sequence that was never handed to StartSequence; after Release the engine is the one
  // to destroy it.
  if (h_) h_.destroy();
}

}  // namespace engine
