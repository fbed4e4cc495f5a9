#pragma once
// The frame loop and the state every subsystem shares: time, scenes, the
// per-frame callback lists, timed sequences, deferred destroys, the
// preferences store, input and the device layer.
//
// One Engine exists at a time (Engine::Current()). The desktop frontend, the
// headless runner and the tests all drive it through Step(realDt), a finite
// delta of zero or more seconds:
//   1. advance time (real by dt, game by dt * time scale), then the modules'
//      BeginFrame (finished downloads are handed over)
//   2. start what has not started
//   3. the physics steps the accumulator owes (fixed step 0.02 s of game
//      time), at most kMaxPhysicsStepsPerFrame of them; each: physics-step
//      callbacks, then the modules' PhysicsStep (the simulation with its
//      trigger and collision callbacks)
//   4. frame callbacks, then the modules' Frame
//   5. timed sequences, then the modules' AfterSequences
//   6. late-frame callbacks, then the modules' LateFrame
//   7. deferred destroys; scene loads that completed; the preferences
//      store's end of frame
// Whole steps beyond the cap are dropped, not carried over: the fixed clock
// jumps to within one step of game time, so a long frame slows physics for
// that frame instead of making the next frames longer still. The part of a
// step that is not yet owed carries over as always.
// Within each phase the modules run in the order of ModuleOrder below.
// An exception escaping any callback is logged and the loop goes on.

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/exceptions.h"
#include "platform/math/quat.h"
#include "platform/core/sequence.h"

namespace engine {

class GameObject;
class Scene;
class SceneManager;
class PrefsStore;
class SettingsStore;
class VirtualInput;
class Device;
class Assets;
class NetworkActivity;
struct SequenceState;

struct EngineConfig {
  std::string assetsDir = RICKSHAW_ASSETS_DIR;
  // Persistent data directory (preferences, save file, downloads). Empty:
  // preferences stay in memory and nothing is written.
  std::string dataDir;
};

// A subsystem stepped by the engine (physics, navigation, audio, ...),
// created on first use with Engine::Module<T>().
class EngineModule {
 public:
  virtual ~EngineModule() = default;
  // At the start of a frame, before behaviours start (network results land here).
  virtual void BeginFrame() {}
  // After the physics-step callbacks of one fixed step.
  virtual void PhysicsStep(float dt) {}
  // After the frame callbacks, before timed sequences.
  virtual void Frame(float dt) {}
  // After the timed sequences, before the late-frame callbacks (cutscene
  // directors advance here).
  virtual void AfterSequences(float dt) {}
  // After the late-frame callbacks, before deferred destroys.
  virtual void LateFrame() {}
  // A component is about to be deleted.
  virtual void ComponentDestroyed(Component* c) {}
};

class PhysicsWorld;
class AnimationSystem;
class NavigationWorld;
class Tweens;
class ParticleSystems;
class AudioSystem;
class TimelineSystem;
class CameraSystem;
class ScreenMarkers;
class Random;
class HttpClient;
class Services;

template <class... M>
struct ModuleList {};

// The modules in the order they run within each phase of a frame (and are
// torn down in reverse). A module needs its place here: Module<T>() does not
// compile for a type that is not listed.
//   PhysicsWorld     physics steps: the simulation, trigger and collision callbacks
//   AnimationSystem  frame: state machines and root motion, first, so that what
//                    follows sees this frame's poses
//   NavigationWorld  frame: crowd agents, after root motion has spoken
//   Tweens           frame: transform and value tweens
//   ParticleSystems  frame: after everything that moves an emitter
//   AudioSystem      frame: last, so a sound started by any of the above plays
//                    from this frame on
//   TimelineSystem   after sequences: the cutscene directors
//   CameraSystem     late frame: the camera brains, last of all, so they frame
//                    where everything ended up; for a brain on fixed update,
//                    physics steps, after the physics world
//   HttpClient       begin frame: finished requests go to their callbacks
//   Services         begin frame: the analytics SDK's continuation, toasts;
//                    late frame: the analytics event log is written
//   ScreenMarkers    no phase: the marker kit's player and camera, as state
//   Random           no phase: the game's one seeded generator
using ModuleOrder = ModuleList<PhysicsWorld, AnimationSystem, NavigationWorld, Tweens, ParticleSystems, AudioSystem,
                               TimelineSystem, CameraSystem, HttpClient, Services, ScreenMarkers, Random>;

template <class M, class... L>
constexpr int ModuleRankIn(ModuleList<L...>) {
  int rank = -1, i = 0;
  ((std::is_same_v<M, L> ? rank = i++ : i++), ...);
  return rank;
}
template <class M>
inline constexpr int kModuleRank = ModuleRankIn<M>(ModuleOrder{});
template <class... L>
constexpr size_t ModuleCount(ModuleList<L...>) {
  return sizeof...(L);
}
inline constexpr size_t kModuleCount = ModuleCount(ModuleOrder{});

// Enough for any frame the desktop lets through (it clamps a frame to 0.1 s).
inline constexpr int kMaxPhysicsStepsPerFrame = 8;

class Engine {
 public:
  explicit Engine(EngineConfig config = {});
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  static Engine& Current();
  static Engine* CurrentOrNull();
  // Bumped for every engine created, so per-run static state can tell a new run.
  static uint64_t RunId();

  // ---- frame loop ----
  void Step(double realDt);
  // Destroys and synchronous loads requested outside a frame.
  void ProcessDeferred();
  bool inFrame() const { return inFrame_; }
  void SetFocus(bool focused);
  bool focused() const { return focused_; }

  // ---- time ----
  float deltaTime() const { return inPhysicsStep_ ? fixedDeltaTime_ : deltaTime_; }
  float unscaledDeltaTime() const { return unscaledDeltaTime_; }
  float fixedDeltaTime() const { return fixedDeltaTime_; }
  float timeScale() const { return timeScale_; }
  void setTimeScale(float s) { timeScale_ = s < 0 ? 0 : s; }
  double time() const { return time_; }
  double unscaledTime() const { return unscaledTime_; }
  double fixedTime() const { return fixedTime_; }
  int64_t frameCount() const { return frameCount_; }
  int targetFrameRate() const { return targetFrameRate_; }
  void setTargetFrameRate(int fps) { targetFrameRate_ = fps; }
  bool inPhysicsStep() const { return inPhysicsStep_; }

  // ---- objects ----
  // Deferred to the end of the frame (or of the scenario command). The
  // object stops receiving callbacks at once.
  void Destroy(Object* o);
  // A copy of `original` with its children, components and registered
  // fields; references inside the copied hierarchy point into the copy.
  GameObject* Instantiate(GameObject* original, Transform* parent = nullptr);
  GameObject* Instantiate(GameObject* original, Vec3 position, Quat rotation);

  SceneManager& scenes() { return *scenes_; }
  PrefsStore& prefs() { return *prefs_; }
  SettingsStore& settings() { return *settings_; }
  VirtualInput& input() { return *input_; }
  Device& device() { return *device_; }
  Assets& assets() { return *assets_; }
  const EngineConfig& config() const { return config_; }

  template <class M>
  M& Module() {
    static_assert(kModuleRank<M> >= 0, "give the module its place in ModuleOrder (engine.h)");
    std::unique_ptr<EngineModule>& slot = modules_[kModuleRank<M>];
    if (!slot) slot = std::make_unique<M>();
    return static_cast<M&>(*slot);
  }
  template <class M>
  M* FindModule() {
    static_assert(kModuleRank<M> >= 0, "give the module its place in ModuleOrder (engine.h)");
    return static_cast<M*>(modules_[kModuleRank<M>].get());
  }
  // The modules that exist, in the order they run.
  std::vector<EngineModule*> modules() const;

  // ---- network ----
  // The services layer registers what it has in flight (null to leave);
  // the engine does not own it.
  void setNetworkActivity(const NetworkActivity* n) { network_ = n; }
  int pendingNetworkRequests() const;

  // ---- sequences ----
  SequenceId StartSequence(Behaviour* owner, Sequence s);
  void StopSequence(SequenceId id);
  void StopSequencesOf(const Component* owner);
  size_t runningSequences() const;

  // ---- lifecycle plumbing used by GameObject, Component and loaders ----
  void Track(Component* c);
  void QueueStart(Component* c);
  // Runs fn, logging (not propagating) any exception.
  template <class F>
  static void Safe(F&& fn) {
    try {
      fn();
    } catch (const std::exception& e) {
      ReportException(e);
    }
  }
  static void ReportException(const std::exception& e);
  // Deletes objects and components marked for destruction now.
  void FlushDestroys();

 private:
  friend struct SequenceState;
  friend struct WaitSeconds;
  friend struct WaitRealSeconds;
  friend struct NextFrame;
  friend struct WaitUntil;

  // A module's callback may bring up another module (the first sound played
  // starts the audio system): one with a later place runs in this phase
  // already, one with an earlier place from the next.
  template <class F>
  void ForEachModule(F f) {
    for (auto& m : modules_)
      if (m) Safe([&] { f(m.get()); });
  }
  void RunPhysicsSteps();
  void RunStarts();
  void RunList(std::vector<Component*>& list, void (Component::*fn)());
  void RunSequences();
  void Compact();
  void Resume(SequenceState& s);
  void DeleteObjectTree(GameObject* go);

  EngineConfig config_;
  std::unique_ptr<SceneManager> scenes_;
  std::unique_ptr<PrefsStore> prefs_;
  std::unique_ptr<SettingsStore> settings_;
  std::unique_ptr<VirtualInput> input_;
  std::unique_ptr<Device> device_;
  std::unique_ptr<Assets> assets_;
  std::array<std::unique_ptr<EngineModule>, kModuleCount> modules_;
  const NetworkActivity* network_ = nullptr;

  float deltaTime_ = 0;
  float unscaledDeltaTime_ = 0;
  float fixedDeltaTime_ = 0.02f;
  float timeScale_ = 1;
  double time_ = 0, unscaledTime_ = 0, fixedTime_ = 0;
  int64_t frameCount_ = 0;
  int targetFrameRate_ = -1;
  bool inFrame_ = false;
  bool inPhysicsStep_ = false;
  bool focused_ = true;

  std::vector<Component*> frameList_, lateList_, physicsList_, focusList_;
  std::vector<Component*> pendingStart_;
  std::vector<Object*> pendingDestroy_;
  std::vector<std::unique_ptr<SequenceState>> sequences_;
  SequenceState* running_ = nullptr;
  SequenceId nextSequenceId_ = 1;
  bool needsCompact_ = false;
};

// Time of the current engine, as game code reads it.
struct Time {
  static float deltaTime() { return Engine::Current().deltaTime(); }
  static float unscaledDeltaTime() { return Engine::Current().unscaledDeltaTime(); }
  static float fixedDeltaTime() { return Engine::Current().fixedDeltaTime(); }
  static float timeScale() { return Engine::Current().timeScale(); }
  static void setTimeScale(float s) { Engine::Current().setTimeScale(s); }
  static double time() { return Engine::Current().time(); }
  static double realtimeSinceStartup() { return Engine::Current().unscaledTime(); }
  static int64_t frameCount() { return Engine::Current().frameCount(); }
};

struct Application {
  static void setTargetFrameRate(int fps) { Engine::Current().setTargetFrameRate(fps); }
  static int targetFrameRate() { return Engine::Current().targetFrameRate(); }
};

inline void Destroy(Object* o) { Engine::Current().Destroy(o); }

}  // namespace engine
