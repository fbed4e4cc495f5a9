#pragma once
// The frame loop and the state every subsystem shares: time, scenes, the
// per-frame callback lists, timed sequences, deferred destroys, the
// preferences store, input and the device layer.
//
// One Engine exists at a time (Engine::Current()). The desktop frontend, the
// headless runner and the tests all drive it through Step(realDt):
//   advance time (real by dt, game by dt * time scale); the modules' start
//   of frame (finished downloads are handed over); start what has not
//   started; the physics steps the accumulator owes (fixed step 0.02 s of
//   game time), each: physics-step callbacks, then the modules' step
//   (simulation, trigger and collision callbacks); frame callbacks; timed
//   sequences; late-frame callbacks; deferred destroys; scene loads that
//   completed; the preferences store's end of frame.
// An exception escaping any callback is logged and the loop goes on.

#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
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
class VirtualInput;
class Device;
class Assets;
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
  // After the late-frame callbacks, before deferred destroys.
  virtual void LateFrame() {}
  // A component is about to be deleted.
  virtual void ComponentDestroyed(Component* c) {}
};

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
  VirtualInput& input() { return *input_; }
  Device& device() { return *device_; }
  Assets& assets() { return *assets_; }
  const EngineConfig& config() const { return config_; }

  template <class M>
  M& Module() {
    auto it = modules_.find(std::type_index(typeid(M)));
    if (it != modules_.end()) return static_cast<M&>(*it->second);
    auto m = std::make_unique<M>();
    M& ref = *m;
    modules_.emplace(std::type_index(typeid(M)), std::move(m));
    moduleOrder_.push_back(&ref);
    return ref;
  }
  template <class M>
  M* FindModule() {
    auto it = modules_.find(std::type_index(typeid(M)));
    return it == modules_.end() ? nullptr : static_cast<M*>(it->second.get());
  }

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

  // By index: a module's callback may bring up another module (the first
  // sound played starts the audio system), which grows the list.
  template <class F>
  void ForEachModule(F f) {
    for (size_t i = 0; i < moduleOrder_.size(); ++i) {
      EngineModule* m = moduleOrder_[i];
      Safe([&] { f(m); });
    }
  }
  void RunStarts();
  void RunList(std::vector<Component*>& list, void (Component::*fn)());
  void RunSequences();
  void Compact();
  void Resume(SequenceState& s);
  void DeleteObjectTree(GameObject* go);

  EngineConfig config_;
  std::unique_ptr<SceneManager> scenes_;
  std::unique_ptr<PrefsStore> prefs_;
  std::unique_ptr<VirtualInput> input_;
  std::unique_ptr<Device> device_;
  std::unique_ptr<Assets> assets_;
  std::unordered_map<std::type_index, std::unique_ptr<EngineModule>> modules_;
  std::vector<EngineModule*> moduleOrder_;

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
