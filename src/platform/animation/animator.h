#pragma once
// Plays a state machine (AnimatorController) on its object: named float,
// int, bool and trigger parameters; states by name with cross-fades;
// transitions from the asset; state behaviours; and root motion from the
// states' authored velocities. The animation system updates every enabled
// Animator once per frame, after the frame callbacks (game time × speed).
//
// After each update the root-motion delta (deltaPosition, deltaRotation) is
// handed to the object's components that implement AnimatorMoveHandler; if
// none does and applyRootMotion is set, the animator moves its transform.
//
// A cross-fade makes its target the current state at once; the old state
// plays on underneath with falling weight until the fade ends. Writes to a
// parameter the controller does not have log "Parameter 'X' does not exist.";
// with no controller they do nothing.

#include <memory>
#include <string>
#include <vector>

#include "platform/animation/animator_controller.h"
#include "platform/animation/skeleton_pose.h"
#include "platform/animation/state_machine_behaviour.h"
#include "platform/core/component.h"
#include "platform/core/value.h"
#include "platform/math/quat.h"

namespace engine {

// Takes over root motion (the engine's "on animator move" callback).
class AnimatorMoveHandler {
 public:
  virtual ~AnimatorMoveHandler() = default;
  virtual void OnAnimatorMove() = 0;
};

// The place to bend bones after the clips: look-at, hand reach, foot
// grounding. Every enabled component on the Animator's object that
// implements it is called, in component order, after each animation update
// has sampled and blended the clips and before anything reads or draws the
// pose. Change local rotations through the pose (SetLocalRotation); its
// model-space values (ModelPosition, ModelRotation, relative to the
// object's transform) are recomputed on the next read, so a modifier can
// read the bones it just moved. A modifier that throws is logged and the
// rest still run.
class PoseModifier {
 public:
  virtual ~PoseModifier() = default;
  virtual void ModifyPose(Animator& animator, SkeletonPose& pose) = 0;
};

class Animator : public Behaviour {
 public:
  RK_COMPONENT(Animator, Behaviour)

  bool applyRootMotion = false;
  float speed = 1;
  // The model it poses. Empty: the first MeshRenderer with a skinned model
  // on this object or below it.
  std::shared_ptr<Model> avatar;

  const std::shared_ptr<AnimatorController>& runtimeAnimatorController() const { return controller_; }
  // Swapping restarts at the default state with default parameters; null clears.
  void setRuntimeAnimatorController(std::shared_ptr<AnimatorController> c);

  // ---- parameters ----
  bool HasParameter(const std::string& name) const;
  void SetBool(const std::string& name, bool v);
  bool GetBool(const std::string& name) const;
  void SetInteger(const std::string& name, int v);
  int GetInteger(const std::string& name) const;
  void SetFloat(const std::string& name, float v);
  // Damped write: moves toward v as a critically damped spring of dampTime seconds.
  void SetFloat(const std::string& name, float v, float dampTime, float deltaTime);
  float GetFloat(const std::string& name) const;
  void SetTrigger(const std::string& name);
  void ResetTrigger(const std::string& name);
  // Every parameter by name: numbers for floats and ints, true or false for
  // bools and triggers (read back as `parameters.NAME`).
  Value parameterValues() const;

  // ---- states ----
  void Play(const std::string& state, int layer = -1, float normalizedTime = 0);
  // Duration as a share of the current state's length.
  void CrossFade(const std::string& state, float normalizedDuration, int layer = -1, float normalizedTimeOffset = 0);
  void CrossFadeInFixedTime(const std::string& state, float seconds, int layer = -1, float fixedTimeOffset = 0);
  AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer = 0) const;
  AnimatorStateInfo GetNextAnimatorStateInfo(int layer = 0) const;  // the fading-out state during a fade
  bool IsInTransition(int layer = 0) const { return fading_; }
  std::string currentStateName() const;

  // ---- root motion of the last update ----
  Vec3 deltaPosition() const { return deltaPosition_; }
  Quat deltaRotation() const { return deltaRotation_; }
  Vec3 velocity() const { return lastDt_ > 0 ? deltaPosition_ / lastDt_ : Vec3{}; }

  void Update(float dt);

  // ---- skeleton ----
  // The pose of the last update (empty before the first, or with no skinned model).
  const SkeletonPose& pose() const { return pose_; }
  SkeletonPose& pose() { return pose_; }
  // A bone's place in the world as of the last update; false when there is no such bone.
  bool BoneWorld(const std::string& bone, Vec3* position, Quat* rotation = nullptr) const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  struct Param {
    AnimatorParameterType type;
    float value = 0;
    float dampVelocity = 0;
  };
  struct Playing {
    int state = -1;
    float time = 0;  // seconds into the state at its speed
  };

  Param* FindParam(const std::string& name, AnimatorParameterType type, bool quiet = false);
  const Param* FindParam(const std::string& name) const;
  void StartFade(int state, float seconds, float offsetSeconds);
  AnimatorStateInfo Info(const Playing& p) const;
  bool ConditionsHold(const AnimatorTransition& t) const;
  void EvaluateTransitions();
  void CallBehaviours(int state, int which, const AnimatorStateInfo& info);
  std::shared_ptr<Model> FindAvatar() const;
  void UpdatePose(float weight);
  void SampleState(const Playing& p, std::vector<SkeletonPose::Local>& out);

  std::shared_ptr<AnimatorController> controller_;
  std::vector<Param> params_;
  std::vector<std::vector<std::shared_ptr<StateMachineBehaviour>>> behaviours_;
  Playing current_, previous_;
  bool fading_ = false;
  float fadeElapsed_ = 0, fadeDuration_ = 0;
  bool entered_ = false;
  Vec3 deltaPosition_;
  Quat deltaRotation_;
  float lastDt_ = 0;
  SkeletonPose pose_;
  std::vector<SkeletonPose::Local> blend_;  // the fading-out state's sample
  // Clip model -> pose bone maps, by clip model.
  std::vector<std::pair<const Model*, std::vector<int>>> nodeMaps_;
};

}  // namespace engine
