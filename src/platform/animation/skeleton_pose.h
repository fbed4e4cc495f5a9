#pragma once
// The pose of one model's node tree on one object: a local position,
// rotation and scale per node (bones are nodes), and their model-space
// transforms, relative to the object that owns the pose. The Animator
// writes it from its clips every update; pose modifiers (look-at, hand
// reach) may then change local rotations before anything reads the result;
// the frontend skins meshes from it.
//
// Owned by its Animator; reading model-space values after a local change
// recomputes the tree once.

#include <memory>
#include <string>
#include <vector>

#include "platform/assets/matrix4.h"
#include "platform/assets/model.h"

namespace engine {

class SkeletonPose {
 public:
  struct Local {
    Vec3 position;
    Quat rotation;
    Vec3 scale{1, 1, 1};
  };

  // Starts over in the model's rest pose (null: no pose).
  void Bind(std::shared_ptr<Model> model);
  void ResetToRest();
  const std::shared_ptr<Model>& model() const { return model_; }
  bool empty() const { return !model_; }

  int boneCount() const { return static_cast<int>(locals_.size()); }
  // Any node of the model by name (the humanoid bones are "Hips", "Head", ...); -1 when absent.
  int BoneIndex(const std::string& name) const;
  const std::string& boneName(int bone) const;
  int parentOf(int bone) const;

  const Local& local(int bone) const { return locals_[static_cast<size_t>(bone)]; }
  void SetLocal(int bone, const Local& l);
  void SetLocalRotation(int bone, Quat q);
  void SetLocalPosition(int bone, Vec3 p);

  // Relative to the owning object's transform.
  const Matrix4& ModelMatrix(int bone) const;
  Vec3 ModelPosition(int bone) const { return ModelMatrix(bone).translation(); }
  Quat ModelRotation(int bone) const;

  // Whole-array access for the animator's blending.
  std::vector<Local>& locals() {
    dirty_ = true;
    return locals_;
  }

 private:
  void Refresh() const;

  std::shared_ptr<Model> model_;
  std::vector<Local> locals_;
  mutable std::vector<Matrix4> model_space_;
  mutable std::vector<Quat> rotations_;
  mutable bool dirty_ = true;
};

// Samples `clip` at `time` into `out` (indexed by pose bone). `nodeToBone`
// maps the clip's model nodes to pose bones (-1: not in this pose), so a clip
// made for the shared skeleton plays on every model that has its bone names.
void SampleClip(const ModelClip& clip, float time, const std::vector<int>& nodeToBone,
                std::vector<SkeletonPose::Local>& out);

// For each node of `from`, the node of `to` with the same name, or -1.
std::vector<int> MapNodesByName(const Model& from, const Model& to);

// The joint matrices that skin `mesh`'s skin `skin` in `pose` (model space
// of the pose's owner): each joint's pose transform times its inverse bind
// matrix. Joints are found by name when the mesh comes from another file
// than the pose; a joint the pose lacks keeps its bind place. `jointToBone`
// caches that lookup between calls (pass the same vector each frame).
void SkinMatrices(const SkeletonPose& pose, const Model& mesh, int skin, std::vector<int>& jointToBone,
                  std::vector<Matrix4>& out);

}  // namespace engine
