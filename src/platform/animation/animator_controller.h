#pragma once
// A state-machine asset: parameters, states and transitions, shared by
// every Animator that plays it. Loaded from "*.animator.json" files:
//
//   {"parameters": [{"name": "Walk", "type": "Float", "default": 0}, ...],
//    "defaultState": "Idle",
//    "clips": {"asset": "models/humanoid.glb"},
//    "states": [{"name": "Walk", "clip": "Walk", "length": 1, "speed": 1, "loop": true,
//                "velocity": [0, 0, 1.4], "angularSpeed": 0, "tag": "",
//                "behaviours": [{"type": "SomeStateBehaviour", "fields": {...}}]}],
//    "transitions": [{"from": "Idle", "to": "Walk", "duration": 0.25, "fixedDuration": false,
//                     "hasExitTime": false, "exitTime": 0.9,
//                     "conditions": [{"parameter": "Walk", "mode": "Greater", "threshold": 0.5}]}]}
//
// A state may play a glTF clip by name. With "clips" the controller names
// the model whose clips its states play (checked at load; a state without
// "length" then lasts as long as its clip); without it, clips are looked up
// in the animated model itself when the state plays. A state's root motion
// is its authored velocity (m/s in the object's local axes) and turn rate
// (degrees/s about up); a state with a clip from "clips" and no "velocity"
// moves as far as its clip moves the root bone over the ground, and the
// clip's own ground motion is then taken out of the pose. A transition
// "from": "Any" leaves any other state.

#include <memory>
#include <string>
#include <vector>

#include "platform/assets/asset.h"
#include "platform/assets/model.h"
#include "platform/core/value.h"

namespace engine {

class StateMachineBehaviour;

enum class AnimatorParameterType { Float, Int, Bool, Trigger };
enum class AnimatorConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

struct AnimatorParameter {
  std::string name;
  AnimatorParameterType type = AnimatorParameterType::Float;
  float defaultValue = 0;  // bools and triggers: non-zero is true
};

struct AnimatorCondition {
  std::string parameter;
  AnimatorConditionMode mode = AnimatorConditionMode::If;
  float threshold = 0;
};

struct AnimatorTransition {
  int from = -1;  // state index; -1: any state
  int to = 0;
  std::vector<AnimatorCondition> conditions;
  bool hasExitTime = false;
  float exitTime = 1;  // normalised time of the source state
  float duration = 0.25f;
  bool fixedDuration = false;  // seconds rather than a share of the source state
};

struct StateBehaviourDef {
  const TypeInfo* type = nullptr;
  Value fields;
};

struct AnimatorStateDef {
  std::string name;
  std::string tag;
  std::string clip;              // glTF animation name; empty: the rest pose
  bool clipRootMotion = false;   // velocity came from the clip's root bone
  float length = 1;  // seconds of one cycle at speed 1
  float speed = 1;
  bool loop = true;
  Vec3 velocity;
  float angularSpeed = 0;
  std::vector<StateBehaviourDef> behaviours;
};

class AnimatorController : public Asset {
  RK_ASSET(AnimatorController)
 public:
  std::vector<AnimatorParameter> parameters;
  std::vector<AnimatorStateDef> states;
  std::vector<AnimatorTransition> transitions;
  int defaultState = 0;
  std::shared_ptr<Model> clips;  // optional: the model whose clips the states play

  int FindState(const std::string& stateName) const;
  int FindParameter(const std::string& paramName) const;

  // Reads a controller from its JSON form; throws LoadError naming `path`.
  static std::shared_ptr<AnimatorController> FromValue(const Value& doc, const std::string& path);
  // Fresh behaviour instances for one Animator.
  std::vector<std::shared_ptr<StateMachineBehaviour>> MakeBehaviours(int state) const;
};

// How far a clip carries its skin's root bone over the ground (x and z,
// model space) from its first key to its last.
Vec3 ClipGroundTravel(const Model& model, const ModelClip& clip);

}  // namespace engine
