#pragma once
// A cutscene as data: a length and tracks, each bound by its stream name to
// a scene object when a director plays it. Loaded from "*.timeline.json"
// files or made in place ({"new": "TimelineAsset", "fields": {...}}); both
// are checked when read, and an error names the file, the track and the
// entry.
//
// Track kinds:
//   Activation  the bound object is active while the time is inside a clip
//   Transform   keys in world space (or, with "space": "Director", in the
//               director object's frame): position linear, rotation by
//               slerp, held before the first and after the last key; a key
//               may carry only one of the two channels
//   Animation   the bound Animator cross-fades into the clip's state at the
//               clip's start
//   Camera      the clip's virtual camera (a director reference) is live on
//               the bound brain while the time is inside the clip
//   Signal      markers that run the receiver's hooks when played through
//   Audio       the clip's sound plays on the bound AudioSource from the
//               clip's start to its end

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/assets/asset.h"
#include "platform/core/value.h"
#include "platform/math/quat.h"

namespace engine {

class LoadContext;
template <class T, class Enable>
struct Codec;

enum class TrackType { Activation, Transform, Animation, Camera, Signal, Audio };
// What an activation track leaves behind when its director stops.
enum class PostPlayback { Active, Inactive, Revert, LeaveAsIs };
// Where a Transform track's keys are: in the world, or in the frame of the
// director's own object (so one cutscene can play wherever it is placed).
enum class TrackSpace { World, Director };

struct TimelineClip {
  RK_RECORD(TimelineClip)
  float start = 0;
  float end = 0;
  std::string state;                 // Animation: the state to cross-fade into
  float fade = 0.1f;                 // Animation: cross-fade seconds
  std::string camera;                // Camera: a reference name of the director
  std::shared_ptr<AudioClip> clip;   // Audio: the sound
  bool Contains(double t) const { return t >= start && t < end; }
};

struct TimelineKey {
  RK_RECORD(TimelineKey)
  float time = 0;
  Vec3 position;
  Quat rotation;
  bool hasPosition = false;
  bool hasRotation = false;

  Vec3 getPosition() const { return position; }
  void setPosition(Vec3 p) {
    position = p;
    hasPosition = true;
  }
  Quat getRotation() const { return rotation; }
  void setRotation(Quat q) {
    rotation = q;
    hasRotation = true;
  }
};

struct TimelineMarker {
  RK_RECORD(TimelineMarker)
  float time = 0;
  std::string signal;
};

struct TimelineTrack {
  RK_RECORD(TimelineTrack)
  std::string name;  // the stream name bindings use (exact, case-sensitive)
  TrackType type = TrackType::Activation;
  std::vector<TimelineClip> clips;      // in time order
  std::vector<TimelineKey> keys;        // Transform, in time order
  std::vector<TimelineMarker> markers;  // Signal, in time order
  PostPlayback postPlayback = PostPlayback::LeaveAsIs;
  TrackSpace space = TrackSpace::World;  // Transform only

  // Channel values at time t; false when no key has that channel.
  bool SamplePosition(double t, Vec3& out) const;
  bool SampleRotation(double t, Quat& out) const;
};

// A track is read like any record, then checked as a whole (clip order,
// the fields its kind needs).
template <>
struct Codec<TimelineTrack, void> {
  static void Read(TimelineTrack& out, const Value& v, LoadContext& c);
  static Value Write(const TimelineTrack& t);
};

class TimelineAsset : public Asset {
  RK_ASSET(TimelineAsset)
 public:
  float duration = 0;  // seconds
  std::vector<TimelineTrack> tracks;

  // Index of the first track named `stream`, or -1.
  int FindTrack(const std::string& stream) const;
};

}  // namespace engine

RK_ENUM(engine::TrackType, {{"Activation", 0}, {"Transform", 1}, {"Animation", 2}, {"Camera", 3}, {"Signal", 4},
                            {"Audio", 5}})
RK_ENUM(engine::TrackSpace, {{"World", 0}, {"Director", 1}})
RK_ENUM(engine::PostPlayback, {{"Active", 0}, {"Inactive", 1}, {"Revert", 2}, {"LeaveAsIs", 3}})
