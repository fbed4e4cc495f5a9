/*
 * Picks the shot to show and writes its pose and field of view to the brain's own transform and
 * camera. ManualUpdate chooses the live shot, records where the picture comes from when the choice
 * changes, updates the live shot, mixes the two while a blend runs and writes the result last.
 * OutputState reads that written pose back, which is how an interrupted blend goes on without a
 * jump. The camera found by Fallback is cached and serves both as idle target and as blend source.
 */
#include "platform/camera/virtual_camera_brain.h"

#include <algorithm>

#include "platform/camera/camera_system.h"
#include "platform/core/game_object.h"
#include "platform/core/scene_manager.h"
#include "platform/core/type_builder.h"
#include "platform/render/camera.h"


namespace engine {

RK_REGISTER(VirtualCameraBrain)

namespace {
GameObject* ObjectOf(const VirtualCameraBase* c) { return c ? &c->gameObject() : nullptr; }
}  // namespace

void VirtualCameraBrain::Describe(TypeBuilder<VirtualCameraBrain>& b) {
  b.Field("updateMethod", &VirtualCameraBrain::updateMethod).Field("defaultBlend", &VirtualCameraBrain::defaultBlend);
  TypeInfo& t = b.info();
  // Read-backs for scenarios; writing them does nothing.
  FieldInfo active;
  active.name = "activeCamera";
  // In a FieldInfo, read takes a value in and write gives one out, so this empty read is what
  // ignores assignments.
  active.read = [](void*, const Value&, LoadContext&) {};
  active.write = [](const void* self) -> Value {
    GameObject* go = static_cast<const VirtualCameraBrain*>(self)->activeCamera();
    return go ? Value(go->handle()) : Value();
  };
  t.fields.push_back(std::move(active));
  FieldInfo blending;
  blending.name = "isBlending";
  blending.read = [](void*, const Value&, LoadContext&) {};
  blending.write = [](const void* self) -> Value { return static_cast<const VirtualCameraBrain*>(self)->isBlending(); };
  t.fields.push_back(std::move(blending));
}

GameObject* VirtualCameraBrain::activeCamera() const { return ObjectOf(live_.Get()); }

Camera* VirtualCameraBrain::outputCamera() const { return gameObject().GetComponent<Camera>(); }

void VirtualCameraBrain::OnEnable() { Engine::Current().Module<CameraSystem>().Add(this); }

void VirtualCameraBrain::OnDisable() {
  if (auto* sys = Engine::Current().FindModule<CameraSystem>()) sys->Remove(this);
}

void VirtualCameraBrain::SetOverride(uint64_t key, VirtualCameraBase* cam) {
  // Clearing first moves a key that is set again to the back, where ChooseLive looks first. A null
  // camera therefore just clears the key.
  ClearOverride(key);
  if (cam) overrides_.emplace_back(key, cam);
}

void VirtualCameraBrain::ClearOverride(uint64_t key) {
  std::erase_if(overrides_, [&](auto& o) { return o.first == key; });
}

VirtualCameraBase* VirtualCameraBrain::ChooseLive() const {
  // Walks from the latest override back. One whose shot is gone or disabled is passed over, so an
  // earlier override, and then the priorities, can take its place.
  for (auto it = overrides_.rbegin(); it != overrides_.rend(); ++it)
    if (VirtualCameraBase* c = it->second.Get())
      if (c->isActiveAndEnabled()) return c;
  VirtualCameraBase* best = nullptr;
  if (auto* sys = Engine::Current().FindModule<CameraSystem>())
    for (VirtualCameraBase* c : sys->cameras()) {
      if (!c->isActiveAndEnabled()) continue;
      if (!best || c->priority > best->priority ||
          (c->priority == best->priority && c->activationStamp() > best->activationStamp()))
        best = c;
    }
  return best;
}

Camera* VirtualCameraBrain::Fallback() {
  Camera* own = outputCamera();
  if (Camera* c = fallback_.Get(); c && c != own && c->isActiveAndEnabled()) return c;
  // With nothing else to follow, look again now and then, not every update:
  // the search walks every object of the loaded scenes.
  int64_t frame = Engine::Current().frameCount();
  // After a failed search at frame 100, calls return null until frame 130. A searchedAt_ of -1
  // lifts the wait.
  if (!fallback_ && searchedAt_ >= 0 && frame - searchedAt_ < 30) return nullptr;
  fallback_ = nullptr;
  Camera* best = nullptr;
  for (Camera* c : FindObjectsOfType<Camera>()) {
    if (c == own || !c->isActiveAndEnabled()) continue;
    // Cameras driven by another enabled brain are left out, so the brain follows a picture that no
    // brain is composing.
    if (auto* b = c->gameObject().GetComponent<VirtualCameraBrain>(); b && b->isActiveAndEnabled()) continue;
    if (!best || c->depth > best->depth) best = c;
  }
  fallback_ = best;
  searchedAt_ = best ? -1 : frame;
  return best;
}

CameraState VirtualCameraBrain::OutputState() const {
  CameraState s{transform().position(), transform().rotation(), 60};
  if (Camera* c = outputCamera()) s.fieldOfView = c->fieldOfView;
  return s;
}

CameraState VirtualCameraBrain::Read(Source& s, float dt) {
  if (VirtualCameraBase* c = s.cam.Get()) {
    // A second UpdateState in the same step would advance the shot's own motion by dt twice.
    if (c == live_.Get()) return c->state();  // already updated this step
    return c->UpdateState(dt);
  }
  if (s.fallback) {
    if (Camera* c = Fallback()) return {c->transform().position(), c->transform().rotation(), c->fieldOfView};
  }
  // Also reached when the outgoing shot or camera can no longer be found in mid-blend; the pose
  // stored at the start of the blend then stands in.
  return s.snapshot;
}

void VirtualCameraBrain::Write(const CameraState& s) {
  transform().SetPositionAndRotation(s.position, s.rotation);
  if (Camera* c = outputCamera()) c->fieldOfView = s.fieldOfView;
}

void VirtualCameraBrain::ManualUpdate(float dt) {
  VirtualCameraBase* live = ChooseLive();
  if (live != live_.Get()) {
    searchedAt_ = -1;  // a change of shot always looks for the camera to blend from or back to
    // The outgoing picture: a shot that keeps moving, the camera the player
    // was looking at, or (when a blend is cut short) a still of this moment.
    Source from;
    if (blending_) {
      // The last written pose already holds the mix of the cut-off blend, so the new blend starts
      // exactly from the picture on screen.
      from.snapshot = OutputState();
    } else if (VirtualCameraBase* old = live_.Get(); old && old->isActiveAndEnabled()) {
      from.cam = old;
      from.snapshot = old->state();
    } else if (live_) {
      // The old shot still exists but is no longer active, so it is not updated further and its
      // last picture is held as a still.
      from.snapshot = OutputState();
    } else {
      fallback_ = nullptr;  // look again: the drawn camera may have changed
      from.fallback = Fallback() != nullptr;
      from.snapshot = OutputState();
    }
    // Replaced only now, because the branches above need the old shot to describe the outgoing
    // picture.
    live_ = live;
    // Going idle with no other camera to return to: the picture just stays.
    blending_ = !defaultBlend.IsCut() && (live || Fallback());
    from_ = from;
    blend_ = defaultBlend;
    blendElapsed_ = 0;
  }

  CameraState target;
  if (VirtualCameraBase* c = live_.Get()) {
    target = c->UpdateState(dt);
  } else if (Camera* f = Fallback()) {
    target = {f->transform().position(), f->transform().rotation(), f->fieldOfView};
  } else {
    // Idle with no camera to follow, the brain writes its own pose back, which leaves the picture
    // where it is.
    target = OutputState();
  }

  if (blending_) {
    blendElapsed_ += dt;
    // With a time of 2 and 0.5 elapsed the share is 0.25. A time of zero gives 1, which ends the
    // blend in this same update with the target unmixed.
    float share = blend_.time > 0 ? blendElapsed_ / blend_.time : 1;
    if (share >= 1) {
      blending_ = false;
    } else {
      CameraState a = Read(from_, dt);
      float w = blend_.Weight(share);
      target = {Lerp(a.position, target.position, w), Quat::Slerp(a.rotation, target.rotation, w),
                a.fieldOfView + (target.fieldOfView - a.fieldOfView) * w};
    }
  }
  Write(target);
}

Camera* VirtualCameraBrain::ViewCamera() {
  Camera* idleBest = nullptr;
  // The first brain in the system's list with output and an enabled camera wins, whatever its
  // depth. An idle brain's camera is returned only when no other enabled camera is found, and null
  // when there is none at all.
  if (auto* sys = Engine::Current().FindModule<CameraSystem>())
    for (VirtualCameraBrain* b : sys->brains())
      if (b->isActiveAndEnabled() && b->hasOutput())
        if (Camera* c = b->outputCamera(); c && c->isActiveAndEnabled()) return c;
  Camera* best = nullptr;
  for (Camera* c : FindObjectsOfType<Camera>()) {
    if (!c->isActiveAndEnabled()) continue;
    auto* b = c->gameObject().GetComponent<VirtualCameraBrain>();
    bool idleBrain = b && b->isActiveAndEnabled();
    Camera*& slot = idleBrain ? idleBest : best;
    if (!slot || c->depth > slot->depth) slot = c;
  }
  return best ? best : idleBest;
}

}  // namespace engine
