#pragma once
// Sits on the output camera's object and drives that camera from the
// virtual cameras: it shows the live shot and blends to the next one with
// `defaultBlend` when the live shot changes (position linearly, rotation by
// slerp, field of view linearly, both ends moving during the blend).
//
// The live shot is a cutscene's camera clip if one is playing (the latest
// one), otherwise the active shot of highest priority. With no live shot the
// brain is idle: its camera follows whichever other camera is drawn (the
// vehicle kit's chase camera, say), so the first blend starts from what the
// player saw and the last one returns there.
//
// Updates run after the late-frame callbacks (LateUpdate, SmartUpdate) or
// after each physics step (FixedUpdate). Read-backs are as of the last
// update.

#include <cstdint>
#include <utility>
#include <vector>

#include "platform/camera/camera_blend.h"
#include "platform/camera/virtual_camera_base.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace engine {

class Camera;
class GameObject;

enum class BrainUpdateMethod { FixedUpdate, LateUpdate, SmartUpdate };

class VirtualCameraBrain final : public Behaviour {
 public:
  RK_COMPONENT(VirtualCameraBrain, Behaviour)

  BrainUpdateMethod updateMethod = BrainUpdateMethod::SmartUpdate;
  BlendDefinition defaultBlend;

  // ---- read back ----
  GameObject* activeCamera() const;  // the live shot's object, or null
  VirtualCameraBase* liveCamera() const { return live_.Get(); }
  bool isBlending() const { return blending_; }
  // The brain's picture is what should be drawn: a shot is live or a blend runs.
  bool hasOutput() const { return live_ || blending_; }
  Camera* outputCamera() const;

  // A cutscene's camera clip: `cam` is live above every priority until
  // cleared. Keys are the caller's own; the latest one set wins.
  void SetOverride(uint64_t key, VirtualCameraBase* cam);
  void ClearOverride(uint64_t key);

  // One step of the brain (the camera system calls it on the update method's
  // schedule; tests may call it directly).
  void ManualUpdate(float dt);

  // What a frontend draws: a brain's camera while it has output, otherwise
  // the enabled camera of highest depth that is not an idle brain's.
  static Camera* ViewCamera();

  void OnEnable() override;
  void OnDisable() override;

 private:
  struct Source {
    Ref<VirtualCameraBase> cam;  // a live-updated shot, or
    bool fallback = false;       // the other drawn camera, or
    CameraState snapshot;        // a still pose (a blend cut short)
  };

  VirtualCameraBase* ChooseLive() const;
  Camera* Fallback();
  CameraState Read(Source& s, float dt);
  CameraState OutputState() const;
  void Write(const CameraState& s);

  std::vector<std::pair<uint64_t, Ref<VirtualCameraBase>>> overrides_;
  Ref<VirtualCameraBase> live_;
  Ref<Camera> fallback_;
  int64_t searchedAt_ = -1;  // frame of the last search that found no camera to follow
  bool blending_ = false;
  Source from_;
  BlendDefinition blend_;
  float blendElapsed_ = 0;
};

}  // namespace engine

RK_ENUM(engine::BrainUpdateMethod, {{"FixedUpdate", 0}, {"LateUpdate", 1}, {"SmartUpdate", 2}})
