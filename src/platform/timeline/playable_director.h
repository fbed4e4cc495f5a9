#pragma once
// Plays a timeline asset on the scene: each track acts on the object bound
// to its stream name. Bindings come from scene data (`bindings`) or from
// code (SetGenericBinding); camera clips name their virtual camera through
// `references`.
//
// Play evaluates at once (clips at the current time entered, markers at 0
// fired on a fresh start); each later update, after the frame's timed
// sequences, adds the frame's delta (game or unscaled time), evaluates and
// fires the markers played through. Setting `time` jumps without firing the
// markers jumped over. At the end a None director fires the markers up to
// the end, then stops; a Hold director keeps evaluating its last frame.
// Stop (and disabling the director) sets the time back to 0, applies the
// activation tracks' post-playback states, releases camera clips and stops
// audio clips.
//
// A Transform track bound to an object with a Rigidbody teleports the body
// and clears its velocity, so physics does not fight the cutscene.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/timeline/timeline_asset.h"

namespace engine {

class VirtualCameraBase;

enum class DirectorWrapMode { None, Hold };
enum class DirectorUpdateMode { GameTime, UnscaledGameTime };
enum class PlayState { Paused, Playing };

struct DirectorBinding {
  RK_RECORD(DirectorBinding)
  std::string stream;
  Ref<Object> target;
};

struct DirectorReference {
  RK_RECORD(DirectorReference)
  std::string name;
  Ref<Object> target;
};

class PlayableDirector final : public Behaviour {
 public:
  RK_COMPONENT(PlayableDirector, Behaviour)

  std::shared_ptr<TimelineAsset> playableAsset;
  bool playOnAwake = false;
  DirectorWrapMode extrapolationMode = DirectorWrapMode::None;
  DirectorUpdateMode timeUpdateMode = DirectorUpdateMode::GameTime;
  std::vector<DirectorBinding> bindings;
  std::vector<DirectorReference> references;

  // ---- read back ----
  double time() const { return time_; }
  void setTime(double t);
  double duration() const { return playableAsset ? std::max(0.0f, playableAsset->duration) : 0.0; }
  PlayState state() const { return state_; }
  // The asset's outputs, one per track, in the asset's order.
  std::span<const TimelineTrack> outputs() const;

  void Play();
  void Pause();
  void Resume();
  void Stop();
  // Applies the current time now, without advancing or firing markers.
  void Evaluate();
  // Binds every track named `stream` to `target` (null unbinds).
  void SetGenericBinding(std::string stream, Object* target);
  Object* GetGenericBinding(const std::string& stream) const;
  // The object a reference name stands for, or null.
  Object* GetReferenceValue(const std::string& name) const;

  // One update of a playing director (the timeline system calls it).
  void Advance(float gameDt, float unscaledDt);

  void OnEnable() override;
  void OnDisable() override;

 private:
  struct TrackState {
    Ref<Object> bound;
    int inside = -1;        // Activation: -1 not applied yet, 0 outside, 1 inside
    bool recorded = false;  // Activation: the object's own flag before playing
    bool wasActive = false;
    int clip = -1;          // Animation, Camera, Audio: the clip entered last
    bool warned = false;
  };

  void Prepare();
  void EvaluateAt(double t);
  // Fires markers in (from, to], or [from, to] when inclusive; false when a
  // hook stopped or replaced this playback.
  bool FireMarkers(double from, double to, bool inclusive);
  void Release();
  uint64_t OverrideKey(size_t track) const;

  double time_ = 0;
  PlayState state_ = PlayState::Paused;
  bool live_ = false;           // played and not stopped since
  bool jumped_ = false;         // time was set: the next window includes its start
  uint64_t session_ = 0;        // bumped by Play and Stop
  uint64_t bindingsVersion_ = 0, preparedVersion_ = ~0ull;
  const TimelineAsset* preparedAsset_ = nullptr;
  std::vector<TrackState> tracks_;
};

}  // namespace engine

RK_ENUM(engine::DirectorWrapMode, {{"None", 0}, {"Hold", 1}})
RK_ENUM(engine::DirectorUpdateMode, {{"GameTime", 0}, {"UnscaledGameTime", 1}})
RK_ENUM(engine::PlayState, {{"Paused", 0}, {"Playing", 1}})
