/*
 * Holds one local transform per model node and derives model-space matrices and rotations from
 * them on demand. A change to the locals just sets dirty_; the next ModelMatrix or ModelRotation
 * call runs Refresh, which rebuilds the whole tree. SampleClip writes clip values into an array of
 * locals through a node-to-bone map, and SkinMatrices combines the pose with a skin's inverse bind
 * matrices. Bone indices are the model's node indices.
 */
#include "platform/animation/skeleton_pose.h"

#include <algorithm>
#include <cmath>

namespace engine {

void SkeletonPose::Bind(std::shared_ptr<Model> model) {
  model_ = std::move(model);
  ResetToRest();
}

void SkeletonPose::ResetToRest() {
  locals_.clear();
  if (model_)
    for (const ModelNode& n : model_->nodes) locals_.push_back({n.position, n.rotation, n.scale});
  dirty_ = true;
}

int SkeletonPose::BoneIndex(const std::string& name) const { return model_ ? model_->FindNode(name) : -1; }

const std::string& SkeletonPose::boneName(int bone) const { return model_->nodes[static_cast<size_t>(bone)].name; }

int SkeletonPose::parentOf(int bone) const { return model_->nodes[static_cast<size_t>(bone)].parent; }

void SkeletonPose::SetLocal(int bone, const Local& l) {
  locals_[static_cast<size_t>(bone)] = l;
  dirty_ = true;
}

void SkeletonPose::SetLocalRotation(int bone, Quat q) {
  locals_[static_cast<size_t>(bone)].rotation = q;
  dirty_ = true;
}

void SkeletonPose::SetLocalPosition(int bone, Vec3 p) {
  locals_[static_cast<size_t>(bone)].position = p;
  dirty_ = true;
}

// The reference points into model_space_, which a later Refresh refills, so copy the matrix to
// keep it past a change of the locals.
const Matrix4& SkeletonPose::ModelMatrix(int bone) const {
  Refresh();
  return model_space_[static_cast<size_t>(bone)];
}

Quat SkeletonPose::ModelRotation(int bone) const {
  Refresh();
  return rotations_[static_cast<size_t>(bone)];
}

void SkeletonPose::Refresh() const {
  if (!dirty_) return;
  dirty_ = false;
  size_t n = locals_.size();
  model_space_.assign(n, Matrix4{});
  rotations_.assign(n, Quat{});
  std::vector<char> done(n, 0);
  // Parents before children, whatever order the file lists the nodes in.
  std::vector<int> stack(model_->roots.rbegin(), model_->roots.rend());
  // Parentless nodes that the roots leave out would otherwise never be reached and would keep the
  // identity matrix.
  for (size_t i = 0; i < n; ++i)
    if (model_->nodes[i].parent < 0 && std::find(model_->roots.begin(), model_->roots.end(), int(i)) == model_->roots.end())
      stack.push_back(int(i));
  while (!stack.empty()) {
    int b = stack.back();
    stack.pop_back();
    if (done[size_t(b)]) continue;
    done[size_t(b)] = 1;
    const Local& l = locals_[size_t(b)];
    Matrix4 m = Matrix4::TRS(l.position, l.rotation, l.scale);
    Quat r = l.rotation;
    int p = model_->nodes[size_t(b)].parent;
    if (p >= 0) {
      // The local transform applies first: a parent at x = 1 with an unrotated child at x = 2 puts
      // the child at 3. Children are pushed after their parent's entry is stored.
      m = model_space_[size_t(p)] * m;
      r = rotations_[size_t(p)] * r;
    }
    model_space_[size_t(b)] = m;
    rotations_[size_t(b)] = r;
    for (int c : model_->nodes[size_t(b)].children) stack.push_back(c);
  }
}

namespace {

Quat Nlerp(Quat a, Quat b, float t) {
  // q and -q are the same rotation; flipping one on a negative dot product makes the blend take
  // the shorter way.
  if (Dot(a, b) < 0) b = {-b.x, -b.y, -b.z, -b.w};
  Quat q{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t};
  return q.Normalized();
}

// The key pair around `time` and how far between them it is.
void Locate(const std::vector<float>& times, float time, size_t& k, float& f, float& span) {
  if (time <= times.front()) {
    k = 0, f = 0, span = 0;
    return;
  }
  if (time >= times.back()) {
    k = times.size() - 1, f = 0, span = 0;
    return;
  }
  // With times {0, 0.5, 1} and time 0.75, upper_bound finds index 2, so k = 1, span = 0.5 and f =
  // 0.5. The early returns guarantee that key k + 1 exists.
  k = size_t(std::upper_bound(times.begin(), times.end(), time) - times.begin()) - 1;
  span = times[k + 1] - times[k];
  f = span > 0 ? (time - times[k]) / span : 0;
}

}  // namespace

// Writes just the parts that the clip has channels for; the rest of out keeps its values, so the
// caller fills it beforehand.
void SampleClip(const ModelClip& clip, float time, const std::vector<int>& nodeToBone,
                std::vector<SkeletonPose::Local>& out) {
  for (const ModelChannel& ch : clip.channels) {
    if (ch.times.empty() || ch.node < 0 || ch.node >= int(nodeToBone.size())) continue;
    int bone = nodeToBone[size_t(ch.node)];
    if (bone < 0 || bone >= int(out.size())) continue;
    const size_t n = ch.path == ChannelPath::Rotation ? 4 : 3;
    size_t k = 0;
    float f = 0, span = 0;
    Locate(ch.times, time, k, f, span);
    float v[4];
    if (ch.interpolation == Interpolation::CubicSpline) {
      // Keys are (in-tangent, value, out-tangent).
      const float* p0 = &ch.values[(k * 3 + 1) * n];
      if (span <= 0) {
        std::copy_n(p0, n, v);
      } else {
        // For a rotation (n = 4) and k = 1, the value starts at float 16, this out-tangent at 20,
        // the next key's in-tangent at 24 and its value at 28.
        const float* b0 = &ch.values[(k * 3 + 2) * n];
        const float* p1 = &ch.values[((k + 1) * 3 + 1) * n];
        const float* a1 = &ch.values[((k + 1) * 3) * n];
        float t = f, t2 = t * t, t3 = t2 * t;
        // Cubic Hermite blend. Tangents are per second, hence the factor span; at t = 0 the result
        // is p0, at t = 1 it is p1.
        for (size_t c = 0; c < n; ++c)
          v[c] = (2 * t3 - 3 * t2 + 1) * p0[c] + (t3 - 2 * t2 + t) * span * b0[c] + (-2 * t3 + 3 * t2) * p1[c] +
                 (t3 - t2) * span * a1[c];
      }
    } else {
      const float* p0 = &ch.values[k * n];
      // For step keys and at the clip's ends p1 falls back to p0, so the blend below yields p0
      // whatever f is.
      bool between = ch.interpolation == Interpolation::Linear && span > 0;
      const float* p1 = between ? &ch.values[(k + 1) * n] : p0;
      if (ch.path == ChannelPath::Rotation) {
        Quat q = between ? Nlerp({p0[0], p0[1], p0[2], p0[3]}, {p1[0], p1[1], p1[2], p1[3]}, f)
                         : Quat{p0[0], p0[1], p0[2], p0[3]};
        v[0] = q.x, v[1] = q.y, v[2] = q.z, v[3] = q.w;
      } else {
        for (size_t c = 0; c < n; ++c) v[c] = p0[c] + (p1[c] - p0[c]) * f;
      }
    }
    SkeletonPose::Local& l = out[size_t(bone)];
    switch (ch.path) {
      case ChannelPath::Translation: l.position = {v[0], v[1], v[2]}; break;
      case ChannelPath::Rotation: l.rotation = Quat{v[0], v[1], v[2], v[3]}.Normalized(); break;
      case ChannelPath::Scale: l.scale = {v[0], v[1], v[2]}; break;
    }
  }
}

std::vector<int> MapNodesByName(const Model& from, const Model& to) {
  std::vector<int> out(from.nodes.size(), -1);
  if (&from == &to) {
    for (size_t i = 0; i < out.size(); ++i) out[i] = int(i);
    return out;
  }
  // Unnamed nodes stay -1, since looking up an empty name could match some unrelated unnamed node.
  for (size_t i = 0; i < from.nodes.size(); ++i)
    if (!from.nodes[i].name.empty()) out[i] = to.FindNode(from.nodes[i].name);
  return out;
}

void SkinMatrices(const SkeletonPose& pose, const Model& mesh, int skin, std::vector<int>& jointToBone,
                  std::vector<Matrix4>& out) {
  const ModelSkin& s = mesh.skins[size_t(skin)];
  // Only the size tells whether the cache is filled, so empty the vector before using it for
  // another pose model, mesh or skin.
  if (jointToBone.size() != s.joints.size()) {
    jointToBone.assign(s.joints.size(), -1);
    for (size_t j = 0; j < s.joints.size(); ++j)
      jointToBone[j] = pose.model().get() == &mesh ? s.joints[j] : pose.BoneIndex(mesh.nodes[size_t(s.joints[j])].name);
  }
  out.resize(s.joints.size());
  for (size_t j = 0; j < s.joints.size(); ++j) {
    int b = pose.empty() ? -1 : jointToBone[j];
    // The inverse bind matrix applies first and takes a vertex into the joint's space. A joint
    // bound at y = 1 and posed at y = 3 moves a vertex from 1.5 to 0.5 and then to 3.5.
    out[j] = b >= 0 ? pose.ModelMatrix(b) * s.inverseBind[j] : Matrix4{};
  }
}

}  // namespace engine
