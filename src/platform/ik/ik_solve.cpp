// The solves of the IK components, on the skeleton pose of their Animator:
// rotations are worked out in the space of the Animator's object and written
// back as local rotations.

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/transform.h"
#include "platform/ik/full_body_ik.h"
#include "platform/ik/humanoid_bones.h"
#include "platform/ik/look_at_ik.h"

namespace engine {

namespace {

int Bone(const SkeletonPose& pose, HumanBodyBones b) { return pose.BoneIndex(std::string(HumanBoneName(b))); }

Quat ParentRotation(const SkeletonPose& pose, int bone) {
  int p = pose.parentOf(bone);
  return p >= 0 ? pose.ModelRotation(p) : Quat::Identity();
}

// Gives `bone` the model-space rotation `r`.
void SetModelRotation(SkeletonPose& pose, int bone, Quat r) {
  pose.SetLocalRotation(bone, (Quat::Inverse(ParentRotation(pose, bone)) * r).Normalized());
}

// Turns `bone` (and what hangs from it) by `delta`, in model space.
void Turn(SkeletonPose& pose, int bone, Quat delta) { SetModelRotation(pose, bone, delta * pose.ModelRotation(bone)); }

Quat Scaled(Quat q, float share) { return Quat::Slerp(Quat::Identity(), q, share); }

float AngleOf(Vec3 a, Vec3 b) {
  float d = Dot(a.Normalized(), b.Normalized());
  return std::acos(std::clamp(d, -1.0f, 1.0f));
}

}  // namespace

void LookAtIK::ModifyPose(Animator& animator, SkeletonPose& pose) {
  Transform* t = target.Get();
  float w = Clamp01(weight);
  if (!t || w <= 0 || pose.empty()) return;
  int head = Bone(pose, HumanBodyBones::Head);
  if (head < 0) return;
  Vec3 eye = pose.ModelPosition(head);
  Vec3 to = animator.transform().InverseTransformPoint(t->position()) - eye;
  if (to.SqrMagnitude() < 1e-6f) return;
  // Within a cone about the body's forward (+Z of the model).
  float limit = (1 - Clamp01(clampWeight)) * 120.0f * kDeg2Rad;
  Vec3 forward = Vec3::Forward();
  float off = AngleOf(forward, to);
  Quat turn = Quat::FromToRotation(forward, to);
  if (off > limit) turn = Scaled(turn, off > 0 ? limit / off : 0);
  turn = Scaled(turn, w);
  float body = Clamp01(bodyWeight);
  struct Share {
    HumanBodyBones bone;
    float share;
  };
  const Share shares[] = {{HumanBodyBones::Spine, body * 0.5f},
                          {HumanBodyBones::Chest, body * 0.5f},
                          {HumanBodyBones::Neck, (1 - body) * 0.4f},
                          {HumanBodyBones::Head, (1 - body) * 0.6f}};
  // Parts of one turn about one axis add up: the head ends up turned by all of it.
  float missing = 0;
  for (const Share& s : shares) {
    int b = Bone(pose, s.bone);
    if (b < 0) {
      missing += s.share;  // a skeleton without a neck turns its head the more
      continue;
    }
    Turn(pose, b, Scaled(turn, s.share + missing));
    missing = 0;
  }
}

namespace {

// Two-bone reach: the upper arm swings and the elbow bends so the hand
// lands on `goal` (or as near as the arm's length allows).
void Reach(SkeletonPose& pose, int upper, int lower, int hand, Vec3 goal) {
  Vec3 a = pose.ModelPosition(upper), b = pose.ModelPosition(lower), c = pose.ModelPosition(hand);
  float lab = Distance(a, b), lbc = Distance(b, c);
  if (lab < 1e-4f || lbc < 1e-4f) return;
  float lat = std::clamp(Distance(a, goal), 1e-3f, lab + lbc - 1e-3f);
  // The elbow's angle for that reach, by the law of cosines.
  float elbowNow = AngleOf(a - b, c - b);
  float cosWanted = (lab * lab + lbc * lbc - lat * lat) / (2 * lab * lbc);
  float elbowWanted = std::acos(std::clamp(cosWanted, -1.0f, 1.0f));
  Vec3 bend = Cross(c - a, b - a);
  if (bend.SqrMagnitude() < 1e-10f) bend = Cross(goal - a, Vec3::Up());  // a straight arm bends down
  if (bend.SqrMagnitude() < 1e-10f) bend = Vec3::Right();
  // Opening the elbow turns the forearm about `bend` (upper arm x forearm) the
  // way the rotation's handedness takes it.
  Turn(pose, lower, Quat::AngleAxis((elbowWanted - elbowNow) * kRad2Deg, bend.Normalized()));
  // Then the whole arm turns so the hand points at the goal.
  Vec3 cNow = pose.ModelPosition(hand);
  Turn(pose, upper, Quat::FromToRotation(cNow - a, goal - a));
}

void Effect(Animator& animator, SkeletonPose& pose, const IKEffector& e, HumanBodyBones upperB,
            HumanBodyBones lowerB, HumanBodyBones handB) {
  Transform* t = e.target.Get();
  if (!t || (e.positionWeight <= 0 && e.rotationWeight <= 0)) return;
  int upper = Bone(pose, upperB), lower = Bone(pose, lowerB), hand = Bone(pose, handB);
  if (upper < 0 || lower < 0 || hand < 0) return;
  Transform& self = animator.transform();
  if (e.positionWeight > 0) {
    Vec3 goal = self.InverseTransformPoint(t->position());
    Reach(pose, upper, lower, hand, Lerp(pose.ModelPosition(hand), goal, Clamp01(e.positionWeight)));
  }
  if (e.rotationWeight > 0) {
    Quat want = Quat::Inverse(self.rotation()) * t->rotation();
    SetModelRotation(pose, hand, Quat::Slerp(pose.ModelRotation(hand), want, Clamp01(e.rotationWeight)));
  }
}

}  // namespace

void FullBodyIK::ModifyPose(Animator& animator, SkeletonPose& pose) {
  if (pose.empty()) return;
  Effect(animator, pose, leftHandEffector, HumanBodyBones::LeftUpperArm, HumanBodyBones::LeftLowerArm,
         HumanBodyBones::LeftHand);
  Effect(animator, pose, rightHandEffector, HumanBodyBones::RightUpperArm, HumanBodyBones::RightLowerArm,
         HumanBodyBones::RightHand);
}

}  // namespace engine
