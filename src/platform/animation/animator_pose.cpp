// The Animator's skeleton: clips sampled for the playing states, blended
// through cross-fades, then handed to the pose modifiers.

#include <algorithm>
#include <cmath>

#include "platform/animation/animator.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/render/mesh_renderer.h"

namespace engine {

// Searches breadth-first from this object, so a skinned model on a nearer object wins over one
// deeper down. Null when there is none.
std::shared_ptr<Model> Animator::FindAvatar() const {
  if (avatar) return avatar;
  std::vector<const GameObject*> todo{&gameObject()};
  while (!todo.empty()) {
    const GameObject* go = todo.front();
    todo.erase(todo.begin());
    for (MeshRenderer* r : go->GetComponents<MeshRenderer>())
      if (r->model && r->model->skinned()) return r->model;
    for (Transform* c : go->transform().children()) todo.push_back(&c->gameObject());
  }
  return nullptr;
}

// The caller must fill out with the rest pose first, because a state without a usable clip returns
// without touching it. Needs a controller, a valid state index and a bound pose.
void Animator::SampleState(const Playing& p, std::vector<SkeletonPose::Local>& out) {
  const AnimatorStateDef& s = controller_->states[static_cast<size_t>(p.state)];
  if (s.clip.empty()) return;
  const Model* source = controller_->clips ? controller_->clips.get() : pose_.model().get();
  int ci = source->FindClip(s.clip);
  if (ci < 0) return;  // the model has no such clip: the rest pose shows it
  const ModelClip& clip = source->clips[static_cast<size_t>(ci)];
  auto it = std::find_if(nodeMaps_.begin(), nodeMaps_.end(), [&](const auto& e) { return e.first == source; });
  if (it == nodeMaps_.end()) {
    nodeMaps_.push_back({source, MapNodesByName(*source, *pose_.model())});
    it = nodeMaps_.end() - 1;
  }
  float t = p.time;
  // Looping wraps: 2.5 s into a 1 s clip samples at 0.5. Without looping the time stops at the
  // clip's end. A zero duration skips both, as fmod by zero gives NaN.
  if (clip.duration > 0) t = s.loop ? std::fmod(std::max(t, 0.0f), clip.duration) : std::clamp(t, 0.0f, clip.duration);
  SampleClip(clip, t, it->second, out);

  // Root motion moves the object; the clip's own walk over the ground would move it twice.
  if (applyRootMotion && s.clipRootMotion) {
    const Model& m = *pose_.model();
    int root = m.skins.empty() ? m.FindNode("Hips") : m.skins.front().root;
    if (root >= 0) {
      // Only x and z go back to rest; the height stays as sampled, so the body still rises and
      // dips.
      out[size_t(root)].position.x = m.nodes[size_t(root)].position.x;
      out[size_t(root)].position.z = m.nodes[size_t(root)].position.z;
    }
  }
}

void Animator::UpdatePose(float weight) {
  std::shared_ptr<Model> m = FindAvatar();
  // The cached maps were made for the old model's bones, so they are dropped when the model
  // changes.
  if (m != pose_.model()) {
    pose_.Bind(m);
    nodeMaps_.clear();
  }
  if (pose_.empty()) return;
  pose_.ResetToRest();
  std::vector<SkeletonPose::Local>& locals = pose_.locals();
  SampleState(current_, locals);
  // The weight is the current state's share: at 0.25, a bone at x 0 in the old state and x 1 in
  // the new one ends at 0.25. The old state is sampled over its own copy of the rest pose, so the
  // two do not mix before the blend.
  if (fading_ && weight < 1) {
    blend_.assign(locals.size(), {});
    for (size_t i = 0; i < blend_.size(); ++i) {
      const ModelNode& n = pose_.model()->nodes[i];
      blend_[i] = {n.position, n.rotation, n.scale};
    }
    SampleState(previous_, blend_);
    for (size_t i = 0; i < locals.size(); ++i) {
      SkeletonPose::Local& a = locals[i];
      const SkeletonPose::Local& b = blend_[i];
      a.position = Lerp(b.position, a.position, weight);
      a.scale = Lerp(b.scale, a.scale, weight);
      a.rotation = Quat::Slerp(b.rotation, a.rotation, weight);
    }
  }

  const auto& comps = gameObject().components();
  // An index with the size read again each turn stays usable if a modifier adds a component, which
  // could invalidate iterators.
  for (size_t i = 0; i < comps.size(); ++i) {
    Component* c = comps[i].get();
    if (!c->isActiveAndEnabled()) continue;
    if (auto* pm = dynamic_cast<PoseModifier*>(c)) Engine::Safe([&] { pm->ModifyPose(*this, pose_); });
  }
}

// Either output may be null, and neither is written when the bone is missing. The bone's
// model-space rotation applies first, then the object's.
bool Animator::BoneWorld(const std::string& bone, Vec3* position, Quat* rotation) const {
  int b = pose_.BoneIndex(bone);
  if (b < 0) return false;
  const Transform& t = transform();
  Vec3 p = pose_.ModelPosition(b);
  if (position) *position = t.TransformPoint(p);
  if (rotation) *rotation = t.rotation() * pose_.ModelRotation(b);
  return true;
}

}  // namespace engine
