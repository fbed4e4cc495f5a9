#pragma once
// Components and behaviours, and the lifecycle the engine runs on them.
//
// Lifecycle, in order (enforced by the flags below, driven by the engine):
//   OnCreate     once, the first time the object is active in the hierarchy
//                (for a loaded scene: all objects of the scene get OnCreate
//                and OnEnable before any OnStart)
//   OnEnable     each time the component becomes enabled and active
//   OnStart      once, at the start of the next frame, before its first
//                physics step and frame callback
//   OnPhysicsStep / OnFrame / OnLateFrame   while enabled and active
//   OnDisable    each time it stops being enabled and active
//   OnDestroy    once, at the end of the frame it was destroyed in (only if
//                it was created)
// Trigger and collision callbacks reach every created component of an active
// object, enabled or not, so a script can switch itself on in response.
// OnFocus reaches created components of active objects.
//
// A component is owned by its GameObject and lives exactly as long as it,
// unless destroyed on its own.

#include <string>

#include "platform/core/object.h"
#include "platform/core/sequence.h"
#include "platform/core/type_builder_fwd.h"

namespace engine {

class GameObject;
class Transform;
class Collider;
struct Collision;
class Engine;

class Component : public Object {
 public:
  static constexpr const char* kTypeName = "Component";
  using BaseType = void;
  static void Describe(TypeBuilder<Component>&) {}
  friend struct TypeAccess;

  ~Component() override;

  GameObject& gameObject() const { return *go_; }
  Transform& transform() const;
  const std::string& name() const;

  bool enabled() const { return enabled_; }
  bool isActiveAndEnabled() const;
  bool isCreated() const { return created_; }
  bool isStarted() const { return started_; }
  // Destroy has been requested or done.
  bool isDestroying() const { return destroyPending_; }

  std::string DisplayName() const override;

  // Lifecycle callbacks; see the order above.
  virtual void OnCreate() {}
  virtual void OnEnable() {}
  virtual void OnStart() {}
  virtual void OnPhysicsStep() {}
  virtual void OnFrame() {}
  virtual void OnLateFrame() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnTriggerEnter(Collider& other) {}
  virtual void OnTriggerExit(Collider& other) {}
  virtual void OnCollisionEnter(const Collision& collision) {}
  virtual void OnFocus(bool focused) {}

 protected:
  Component() = default;
  void SetEnabledInternal(bool value);

 private:
  friend class GameObject;
  friend class Engine;
  friend class SceneBuilder;
  friend struct Lifecycle;

  GameObject* go_ = nullptr;
  bool enabled_ = true;
  bool created_ = false;
  bool live_ = false;  // OnEnable ran and OnDisable has not
  bool started_ = false;
  bool startQueued_ = false;
  bool destroyPending_ = false;
  bool dead_ = false;  // about to be deleted; the engine drops it from its lists
};

// A component with its own enabled flag, timed sequences and the callbacks of
// scripts. Game classes derive from it.
class Behaviour : public Component {
 public:
  static constexpr const char* kTypeName = "Behaviour";
  using BaseType = Component;
  static void Describe(TypeBuilder<Behaviour>&) {}

  void setEnabled(bool value) { SetEnabledInternal(value); }

  // Runs the sequence at once up to its first wait. Logs an error and does
  // nothing when the object is inactive.
  SequenceId StartSequence(Sequence s);
  void StopSequence(SequenceId id);
  void StopAllSequences();
};

}  // namespace engine
