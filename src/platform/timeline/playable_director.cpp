/*
 * Runs timeline playback: a clock moves, each track acts on its bound object, and the markers the
 * clock passes run hook lists through a SignalReceiver. Play and Advance share one order: Prepare
 * matches the per-track state to asset and bindings, EvaluateAt applies the tracks, FireMarkers
 * comes last. Hooks and activation changes can call Play or Stop in the middle of this, so callers
 * copy session_ first and compare it afterwards; a difference means their playback is over and
 * they must leave the state alone.
 */
#include "platform/timeline/playable_director.h"

#include <algorithm>

#include "platform/animation/animator.h"
#include "platform/audio/audio_source.h"
#include "platform/camera/virtual_camera_base.h"
#include "platform/camera/virtual_camera_brain.h"
#include "platform/core/log.h"
#include "platform/core/type_builder.h"
#include "platform/physics/rigidbody.h"
#include "platform/timeline/signal_receiver.h"
#include "platform/timeline/timeline_system.h"


namespace engine {

RK_REGISTER(PlayableDirector)
RK_REGISTER(SignalReceiver)

void DirectorBinding::Describe(TypeBuilder<DirectorBinding>& b) {
  b.Field("stream", &DirectorBinding::stream).Field("target", &DirectorBinding::target);
}

void DirectorReference::Describe(TypeBuilder<DirectorReference>& b) {
  b.Field("name", &DirectorReference::name).Field("target", &DirectorReference::target);
}

void SignalReaction::Describe(TypeBuilder<SignalReaction>& b) {
  b.Field("signal", &SignalReaction::signal).Field("calls", &SignalReaction::calls);
}

void SignalReceiver::Describe(TypeBuilder<SignalReceiver>& b) { b.Field("reactions", &SignalReceiver::reactions); }

bool SignalReceiver::Receive(const std::string& signal) {
  bool any = false;
  // By index, on copies: a reaction may change this receiver.
  for (size_t i = 0; i < reactions.size(); ++i) {
    if (reactions[i].signal != signal) continue;
    any = true;
    // A hook that adds a reaction can reallocate the vector, which would leave a reference to the
    // running list dangling. Reactions appended meanwhile are still reached, since the size is
    // read again on each pass.
    HookList calls = reactions[i].calls;
    calls.Run();
  }
  return any;
}

namespace {

double ReadTime(const PlayableDirector& d) { return d.time(); }

}  // namespace

void PlayableDirector::Describe(TypeBuilder<PlayableDirector>& b) {
  b.Field("playableAsset", &PlayableDirector::playableAsset)
      .Field("playOnAwake", &PlayableDirector::playOnAwake)
      .Field("extrapolationMode", &PlayableDirector::extrapolationMode)
      .Field("timeUpdateMode", &PlayableDirector::timeUpdateMode)
      .Field("bindings", &PlayableDirector::bindings)
      .Field("references", &PlayableDirector::references);
  TypeInfo& t = b.info();
  FieldInfo time;
  time.name = "time";
  // Goes through setTime, so a time from data is clamped at 0 and counts as a jump.
  time.read = [](void* self, const Value& v, LoadContext& c) {
    float x = 0;
    Codec<float>::Read(x, v, c);
    static_cast<PlayableDirector*>(self)->setTime(x);
  };
  time.write = [](const void* self) -> Value { return ReadTime(*static_cast<const PlayableDirector*>(self)); };
  t.fields.push_back(std::move(time));
  FieldInfo duration;
  duration.name = "duration";
  // Duration follows from the asset and state from the playback calls, so both are written out but
  // a value read in is ignored.
  duration.read = [](void*, const Value&, LoadContext&) {};
  duration.write = [](const void* self) -> Value { return static_cast<const PlayableDirector*>(self)->duration(); };
  t.fields.push_back(std::move(duration));
  FieldInfo state;
  state.name = "state";
  state.read = [](void*, const Value&, LoadContext&) {};
  state.write = [](const void* self) -> Value {
    return std::string(EnumName(static_cast<const PlayableDirector*>(self)->state()));
  };
  t.fields.push_back(std::move(state));
  b.Op("Play", &PlayableDirector::Play)
      .Op("Pause", &PlayableDirector::Pause)
      .Op("Resume", &PlayableDirector::Resume)
      .Op("Stop", &PlayableDirector::Stop)
      .Op("Evaluate", &PlayableDirector::Evaluate)
      .Op("SetGenericBinding", &PlayableDirector::SetGenericBinding);
}

std::span<const TimelineTrack> PlayableDirector::outputs() const {
  if (!playableAsset) return {};
  return playableAsset->tracks;
}

// Clamps only below zero; a time past the end stays until the next Advance brings it back to the
// duration. Nothing moves in the scene until the next evaluation.
void PlayableDirector::setTime(double t) {
  time_ = std::max(0.0, t);
  jumped_ = true;
}

// Tracks pick up the new target at the next Prepare, which the version bump sends through its full
// pass. The first entry with a name counts, here and in GetGenericBinding, so later duplicates
// have no effect.
void PlayableDirector::SetGenericBinding(std::string stream, Object* target) {
  ++bindingsVersion_;
  for (DirectorBinding& b : bindings)
    if (b.stream == stream) {
      b.target = target;
      return;
    }
  bindings.push_back({stream, target});
}

Object* PlayableDirector::GetGenericBinding(const std::string& stream) const {
  for (const DirectorBinding& b : bindings)
    if (b.stream == stream) return b.target.Get();
  return nullptr;
}

Object* PlayableDirector::GetReferenceValue(const std::string& name) const {
  for (const DirectorReference& r : references)
    if (r.name == name) return r.target.Get();
  return nullptr;
}

// Gives each track of each director its own key for camera overrides. Track indexes up to 255 stay
// in the low byte, clear of the handle: bits 5 and track 2 give 1282. SetOverride and
// ClearOverride must be passed the same key.
uint64_t PlayableDirector::OverrideKey(size_t track) const { return (handle().bits << 8) ^ track; }

// Matches the per-track state to the asset and the bindings. Scene data may
// change `bindings` directly, so a changed list is noticed by content too.
void PlayableDirector::Prepare() {
  const TimelineAsset* asset = playableAsset.get();
  size_t n = asset ? asset->tracks.size() : 0;
  if (asset != preparedAsset_ || tracks_.size() != n) {
    Release();
    tracks_.assign(n, TrackState{});
    preparedAsset_ = asset;
    // A version the counter does not reach in practice forces the pass below, as the fresh states
    // have no bound objects yet.
    preparedVersion_ = ~0ull;
  }
  // Cheap check first: most frames nothing changed.
  bool same = preparedVersion_ == bindingsVersion_;
  for (size_t i = 0; same && i < n; ++i) {
    Object* now = GetGenericBinding(asset->tracks[i].name);
    if (now != tracks_[i].bound.Get()) same = false;
  }
  if (same) return;
  for (size_t i = 0; i < n; ++i) {
    Object* now = GetGenericBinding(asset->tracks[i].name);
    // A track whose target is unchanged keeps its state, so rebinding one stream does not make the
    // others enter their clips again.
    if (now == tracks_[i].bound.Get()) continue;
    // A camera clip held on the old brain goes with the old binding.
    if (asset->tracks[i].type == TrackType::Camera && tracks_[i].clip >= 0)
      if (auto* brain = ResolveAs<VirtualCameraBrain>(tracks_[i].bound.Get())) brain->ClearOverride(OverrideKey(i));
    // Starting afresh makes the new object get its own active flag recorded and the current clip
    // entered on it.
    tracks_[i] = TrackState{};
    tracks_[i].bound = now;
  }
  preparedVersion_ = bindingsVersion_;
}

void PlayableDirector::Play() {
  if (!playableAsset) {
    Log::Warning("PlayableDirector on " + gameObject().name() + " has no timeline asset to play");
    return;
  }
  // Play on a live director never restarts it: a paused one resumes where it was, a playing one is
  // left as it is.
  if (live_) {
    if (state_ == PlayState::Paused) Resume();
    return;
  }
  if (!isActiveAndEnabled()) {
    Log::Warning("PlayableDirector on " + gameObject().name() + " cannot play while its object is inactive");
    return;
  }
  uint64_t session = ++session_;
  // Must be set before EvaluateAt below, which skips Camera and Audio tracks while the director is
  // not live.
  live_ = true;
  state_ = PlayState::Playing;
  Engine::Current().Module<TimelineSystem>().Add(this);
  Prepare();
  // Evaluate may have applied tracks while stopped. Clearing the entry state makes the current
  // clips be entered again and records the active flags as they are now.
  for (TrackState& s : tracks_) s.inside = -1, s.clip = -1, s.recorded = false;
  bool fresh = time_ <= 0;
  jumped_ = false;
  EvaluateAt(time_);
  // The window [0, 0] holds just the markers at 0. The next Advance starts its window after 0, so
  // they do not fire twice.
  if (session == session_ && fresh) FireMarkers(0, 0, true);
}

// Only the state changes: the director stays live and keeps its camera overrides, while Advance
// returns early until Resume.
void PlayableDirector::Pause() {
  if (live_) state_ = PlayState::Paused;
}

void PlayableDirector::Resume() {
  if (live_ && isActiveAndEnabled()) state_ = PlayState::Playing;
}

void PlayableDirector::Stop() {
  bool wasLive = live_;
  // The playback is marked as over before any object is touched. If SetActive below switches off
  // the director's own object, OnDisable finds live_ false and does not enter Stop again.
  ++session_;
  live_ = false;
  state_ = PlayState::Paused;
  time_ = 0;
  jumped_ = false;
  if (auto* sys = Engine::Current().FindModule<TimelineSystem>()) sys->Remove(this);
  if (!wasLive || !playableAsset || tracks_.size() != playableAsset->tracks.size()) return;
  for (size_t i = 0; i < tracks_.size(); ++i) {
    const TimelineTrack& track = playableAsset->tracks[i];
    TrackState& s = tracks_[i];
    // An `inside` of -1 means this playback never applied the track, so its object keeps its
    // present state.
    if (track.type == TrackType::Activation && s.inside >= 0) {
      if (auto* go = ResolveAs<GameObject>(s.bound.Get())) {
        switch (track.postPlayback) {
          case PostPlayback::Active: go->SetActive(true); break;
          case PostPlayback::Inactive: go->SetActive(false); break;
          // Puts back the flag recorded at the first evaluation: an object that was inactive
          // before Play and shown by a clip is hidden again.
          case PostPlayback::Revert:
            if (s.recorded) go->SetActive(s.wasActive);
            break;
          case PostPlayback::LeaveAsIs: break;
        }
      }
    }
    s.inside = -1;
  }
  // Comes last because it needs the clip indexes still held in tracks_.
  Release();
}

// Lets go of what a playback holds on other objects: camera clips, sounds.
void PlayableDirector::Release() {
  if (!preparedAsset_ || tracks_.size() != preparedAsset_->tracks.size()) return;
  for (size_t i = 0; i < tracks_.size(); ++i) {
    const TimelineTrack& track = preparedAsset_->tracks[i];
    TrackState& s = tracks_[i];
    if (s.clip >= 0 && track.type == TrackType::Camera)
      if (auto* brain = ResolveAs<VirtualCameraBrain>(s.bound.Get())) brain->ClearOverride(OverrideKey(i));
    // A source that has since been given another clip is playing someone else's sound and is left
    // running.
    if (s.clip >= 0 && track.type == TrackType::Audio)
      if (auto* src = ResolveAs<AudioSource>(s.bound.Get()))
        if (src->clip == track.clips[static_cast<size_t>(s.clip)].clip) src->Stop();
    s.clip = -1;
  }
}

// On a director that is not live this still applies Activation, Transform and Animation tracks,
// but not Camera and Audio, whose hold on other objects is released only when a live playback
// stops.
void PlayableDirector::Evaluate() {
  Prepare();
  EvaluateAt(time_);
}

void PlayableDirector::OnEnable() {
  if (playOnAwake) Play();
}

void PlayableDirector::OnDisable() {
  if (live_) Stop();
}

void PlayableDirector::Advance(float gameDt, float unscaledDt) {
  if (!live_ || state_ != PlayState::Playing) return;
  double dt = timeUpdateMode == DirectorUpdateMode::UnscaledGameTime ? unscaledDt : gameDt;
  double from = time_;
  bool inclusive = jumped_;
  // Cleared before any callback runs, so a setTime made from a hook counts for the next window.
  jumped_ = false;
  double end = duration();
  double to = from + dt;
  uint64_t session = session_;
  Prepare();
  if (to < end) {
    // Stored before evaluating, so hooks that read time() see the new time. From 1.0 with a delta
    // of 0.5, the tracks are applied at 1.5 and the markers in (1.0, 1.5] fire.
    time_ = to;
    EvaluateAt(to);
    if (session == session_) FireMarkers(from, to, inclusive);
    return;
  }
  // The time rests exactly on the end. A Hold director comes through here each frame, but its next
  // window (end, end] is empty, so the last markers do not repeat.
  time_ = end;
  EvaluateAt(end);
  if (session != session_) return;
  // False means a hook has stopped or restarted the director; stopping here would then end the new
  // playback.
  if (!FireMarkers(from, end, inclusive)) return;
  if (extrapolationMode == DirectorWrapMode::None) Stop();
}

// Goes track by track, so markers of two tracks passed in the same frame fire in track order, not
// merged by time.
bool PlayableDirector::FireMarkers(double from, double to, bool inclusive) {
  if (!playableAsset) return true;
  uint64_t session = session_;
  std::shared_ptr<TimelineAsset> keep = playableAsset;  // a hook may swap the asset
  for (size_t i = 0; i < keep->tracks.size(); ++i) {
    const TimelineTrack& track = keep->tracks[i];
    if (track.type != TrackType::Signal) continue;
    for (const TimelineMarker& m : track.markers) {
      // The open start keeps neighbouring frames from sharing a marker: one at 1.5 fires in (1.0,
      // 1.5] and not in (1.5, 2.0].
      bool hit = inclusive ? (m.time >= from && m.time <= to) : (m.time > from && m.time <= to);
      if (!hit) continue;
      Object* bound = i < tracks_.size() ? tracks_[i].bound.Get() : nullptr;
      // Only an unbound track falls back to the director's own receiver; one bound to an object
      // without a receiver fires nothing.
      SignalReceiver* r = bound ? ResolveAs<SignalReceiver>(bound) : gameObject().GetComponent<SignalReceiver>();
      if (r && r->isActiveAndEnabled()) {
        Engine::Safe([&] { r->Receive(m.signal); });
      }
      // Pause changes neither value, so the remaining markers of this window still fire after a
      // hook pauses the director.
      if (session != session_ || !live_) return false;
    }
  }
  return true;
}

namespace {

// A clip from 2 to 5 includes time 5 when the timeline is 5 long, but not when it is 8 long.
bool Inside(const TimelineClip& c, double t, double end) {
  // A clip that reaches the end of the timeline holds there (Hold directors
  // rest on their last frame).
  return (t >= c.start && t < c.end) || (t >= c.start && t == c.end && c.end >= end);
}

// The first clip listed wins an overlap: with clips 0 to 3 and 2 to 5, time 2.5 gives index 0 and
// the second clip takes over at 3. In a gap the result is -1.
int ClipAt(const TimelineTrack& track, double t, double end) {
  for (size_t i = 0; i < track.clips.size(); ++i)
    if (Inside(track.clips[i], t, end)) return static_cast<int>(i);
  return -1;
}

}  // namespace

void PlayableDirector::EvaluateAt(double t) {
  if (!playableAsset || tracks_.size() != playableAsset->tracks.size()) return;
  // Keeps the tracks alive while callbacks run, even if one of them replaces playableAsset.
  std::shared_ptr<TimelineAsset> keep = playableAsset;
  double end = duration();
  uint64_t session = session_;
  for (size_t i = 0; i < keep->tracks.size(); ++i) {
    if (session != session_ || i >= tracks_.size()) return;  // a callback stopped or rebound us
    const TimelineTrack& track = keep->tracks[i];
    TrackState& s = tracks_[i];
    Object* bound = s.bound.Get();
    if (!bound) continue;
    switch (track.type) {
      case TrackType::Activation: {
        auto* go = ResolveAs<GameObject>(bound);
        if (!go) break;
        int inside = ClipAt(track, t, end) >= 0 ? 1 : 0;
        // Has to happen before the first SetActive, or Revert would restore the timeline's own
        // change.
        if (!s.recorded) {
          s.recorded = true;
          s.wasActive = go->activeSelf();
        }
        if (inside != s.inside) {
          // Written before SetActive, whose callbacks may reset or replace the track states; `s`
          // must not be used after that call.
          s.inside = inside;
          go->SetActive(inside == 1);
        }
        break;
      }
      case TrackType::Transform: {
        auto* tr = ResolveAs<Transform>(bound);
        if (!tr) break;
        // Starts from the current pose, so a track with only position keys leaves the rotation as
        // it is, and the reverse.
        Vec3 p = tr->position();
        Quat q = tr->rotation();
        bool hasP = track.SamplePosition(t, p);
        bool hasQ = track.SampleRotation(t, q);
        if (!hasP && !hasQ) break;
        // Only sampled values are taken from the director's space to the world; the part kept from
        // the object is a world value already.
        if (track.space == TrackSpace::Director) {
          if (hasP) p = transform().TransformPoint(p);
          if (hasQ) q = transform().rotation() * q;
        }
        if (auto* rb = tr->gameObject().GetComponent<Rigidbody>(); rb && rb->isCreated()) {
          rb->MovePosition(p);
          rb->MoveRotation(q);
          rb->setVelocity({});
          rb->setAngularVelocity({});
          rb->WakeUp();  // held still for seconds, it would fall asleep and ignore its engine after
        } else {
          tr->SetPositionAndRotation(p, q);
        }
        break;
      }
      case TrackType::Animation: {
        int c = ClipAt(track, t, end);
        if (c == s.clip) break;
        // A gap is remembered as -1 without touching the animator, so coming back to the same clip
        // fades into its state again.
        s.clip = c;
        if (c < 0) break;
        auto* anim = ResolveAs<Animator>(bound);
        if (anim && anim->runtimeAnimatorController()) {
          const TimelineClip& clip = track.clips[static_cast<size_t>(c)];
          anim->CrossFadeInFixedTime(clip.state, clip.fade);
        }
        break;
      }
      case TrackType::Camera: {
        // An override set while not live would stay behind, since Stop returns before Release for
        // a director that was not live.
        if (!live_) break;
        auto* brain = ResolveAs<VirtualCameraBrain>(bound);
        if (!brain) break;
        int c = ClipAt(track, t, end);
        if (c == s.clip) break;
        s.clip = c;
        if (c < 0) {
          brain->ClearOverride(OverrideKey(i));
          break;
        }
        const std::string& name = track.clips[static_cast<size_t>(c)].camera;
        auto* cam = ResolveAs<VirtualCameraBase>(GetReferenceValue(name));
        if (!cam && !s.warned) {
          s.warned = true;
          Log::Error("PlayableDirector on " + gameObject().name() + ": track \"" + track.name +
                     "\" names the camera \"" + name + "\", which is not among its references");
        }
        brain->SetOverride(OverrideKey(i), cam);
        break;
      }
      case TrackType::Audio: {
        if (!live_) break;
        auto* src = ResolveAs<AudioSource>(bound);
        if (!src) break;
        int c = ClipAt(track, t, end);
        // The clip is started only on entry; without this check the sound would restart each
        // frame.
        if (c == s.clip) break;
        if (s.clip >= 0 && src->clip == track.clips[static_cast<size_t>(s.clip)].clip) src->Stop();
        s.clip = c;
        if (c >= 0) {
          src->clip = track.clips[static_cast<size_t>(c)].clip;
          src->Play();
        }
        break;
      }
      // Markers depend on the span of time passed, not on one moment, so FireMarkers handles them.
      case TrackType::Signal: break;
    }
  }
}

}  // namespace engine
