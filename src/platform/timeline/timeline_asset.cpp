/*
 * Loads timeline files into TimelineAsset objects and samples their keyed positions and rotations.
 * The loader registered at the end reads the JSON, and the field reader passes each track through
 * the track codec, which refuses bad clips, keys and markers. Sampling depends on those checks: it
 * stops at the first key later than the asked time, so keys built in code must be in time order
 * too. A special load context limits what a file may refer to.
 */
#include "platform/timeline/timeline_asset.h"

#include <algorithm>
#include <filesystem>

#include "platform/assets/assets.h"
#include "platform/core/engine.h"
#include "platform/core/scene_file.h"
#include "platform/core/type_builder.h"


namespace engine {

RK_REGISTER_ASSET(TimelineAsset)

void TimelineClip::Describe(TypeBuilder<TimelineClip>& b) {
  b.Field("start", &TimelineClip::start)
      .Field("end", &TimelineClip::end)
      .Field("state", &TimelineClip::state)
      .Field("fade", &TimelineClip::fade)
      .Field("camera", &TimelineClip::camera)
      .Field("clip", &TimelineClip::clip);
}

void TimelineKey::Describe(TypeBuilder<TimelineKey>& b) {
  b.Field("time", &TimelineKey::time)
      .Property("position", &TimelineKey::getPosition, &TimelineKey::setPosition)
      .Property("rotation", &TimelineKey::getRotation, &TimelineKey::setRotation)
      .Angles();
}

void TimelineMarker::Describe(TypeBuilder<TimelineMarker>& b) {
  b.Field("time", &TimelineMarker::time).Field("signal", &TimelineMarker::signal);
}

void TimelineTrack::Describe(TypeBuilder<TimelineTrack>& b) {
  b.Field("name", &TimelineTrack::name)
      .Field("type", &TimelineTrack::type)
      .Field("clips", &TimelineTrack::clips)
      .Field("keys", &TimelineTrack::keys)
      .Field("markers", &TimelineTrack::markers)
      .Field("postPlayback", &TimelineTrack::postPlayback)
      .Field("space", &TimelineTrack::space);
}

void TimelineAsset::Describe(TypeBuilder<TimelineAsset>& b) {
  b.Field("duration", &TimelineAsset::duration).Field("tracks", &TimelineAsset::tracks);
}

// When tracks share a name the first one is returned; -1 means there is none.
int TimelineAsset::FindTrack(const std::string& stream) const {
  for (size_t i = 0; i < tracks.size(); ++i)
    if (tracks[i].name == stream) return static_cast<int>(i);
  return -1;
}

// ---------------------------------------------------------------- sampling

namespace {

// The keys around t among those that pass `has`; false when none does.
template <class Has>
bool Bracket(const std::vector<TimelineKey>& keys, double t, Has has, const TimelineKey*& a, const TimelineKey*& b) {
  // With keys at 0, 2 and 5, time 3 gives the pair 2 and 5. Of several keys at the same time the
  // last becomes `a` once t reaches it, which allows a sudden jump.
  a = b = nullptr;
  for (const TimelineKey& k : keys) {
    if (!has(k)) continue;
    if (k.time <= t) {
      a = &k;
    } else {
      b = &k;
      break;
    }
  }
  if (!a && !b) return false;
  // Before the first key or after the last, both ends become the same key, so the value holds
  // there instead of extrapolating.
  if (!a) a = b;
  if (!b) b = a;
  return true;
}

float Share(const TimelineKey& a, const TimelineKey& b, double t) {
  double span = double(b.time) - a.time;
  // Both ends are the same key outside the keyed range; returning 1 avoids dividing by zero.
  // Between keys at 2 and 5, time 3 gives a third.
  if (span <= 0) return 1;
  return static_cast<float>(std::clamp((t - a.time) / span, 0.0, 1.0));
}

}  // namespace

// Position and rotation bracket their own keys, so a key that sets only one does not interrupt the
// other. On false `out` is untouched, which lets the director pass in the current pose as the
// fallback.
bool TimelineTrack::SamplePosition(double t, Vec3& out) const {
  const TimelineKey *a, *b;
  if (!Bracket(keys, t, [](const TimelineKey& k) { return k.hasPosition; }, a, b)) return false;
  out = Lerp(a->position, b->position, Share(*a, *b, t));
  return true;
}

bool TimelineTrack::SampleRotation(double t, Quat& out) const {
  const TimelineKey *a, *b;
  if (!Bracket(keys, t, [](const TimelineKey& k) { return k.hasRotation; }, a, b)) return false;
  out = Quat::Slerp(a->rotation, b->rotation, Share(*a, *b, t));
  return true;
}

// ---------------------------------------------------------------- reading

void Codec<TimelineTrack, void>::Read(TimelineTrack& out, const Value& v, LoadContext& c) {
  // Fields absent from the file keep their defaults, not what `out` held before.
  out = TimelineTrack{};
  if (!v.isMap()) c.Fail("invalid track " + v.ToString() + " (expected an object of track fields)");
  // Presence is checked on the raw value, because once the fields are read a missing type looks
  // the same as the default one.
  const Value* type = v.find("type");
  if (!v.find("name")) c.Fail("track without a \"name\"");
  if (!type) c.Fail("track without a \"type\"");
  ReadFieldMap(TypeOf<TimelineTrack>(), &out, v, c);

  std::string what = "track \"" + out.name + "\": ";
  // Equal times pass, as only a smaller one fails. Indexes count from 0: keys at 0, 2 and 1 are
  // reported as key 2.
  auto ordered = [&](auto& list, const char* kind, auto timeOf) {
    for (size_t i = 1; i < list.size(); ++i)
      if (timeOf(list[i]) < timeOf(list[i - 1]))
        c.Fail(what + kind + " " + std::to_string(i) + " comes before the one listed above it (keep them in time order)");
  };
  for (size_t i = 0; i < out.clips.size(); ++i) {
    const TimelineClip& clip = out.clips[i];
    std::string at = what + "clip " + std::to_string(i);
    // A clip of zero length is accepted.
    if (clip.start < 0 || clip.end < clip.start)
      c.Fail(at + " runs from " + std::to_string(clip.start) + " to " + std::to_string(clip.end) +
             " (expected 0 <= start <= end)");
    if (out.type == TrackType::Animation && clip.state.empty()) c.Fail(at + " has no \"state\"");
    if (out.type == TrackType::Camera && clip.camera.empty()) c.Fail(at + " has no \"camera\"");
    if (out.type == TrackType::Audio && !clip.clip) c.Fail(at + " has no \"clip\"");
  }
  ordered(out.clips, "clip", [](const TimelineClip& x) { return x.start; });
  ordered(out.keys, "key", [](const TimelineKey& x) { return x.time; });
  ordered(out.markers, "marker", [](const TimelineMarker& x) { return x.time; });
  for (size_t i = 0; i < out.markers.size(); ++i)
    if (out.markers[i].signal.empty()) c.Fail(what + "marker " + std::to_string(i) + " has no \"signal\"");
  if (out.type == TrackType::Transform && out.keys.empty()) c.Fail(what + "a Transform track needs keys");
  if (out.type == TrackType::Signal && !out.clips.empty()) c.Fail(what + "a Signal track has markers, not clips");
  if (out.type != TrackType::Transform && !out.keys.empty()) c.Fail(what + "only Transform tracks have keys");
  // Compares the value, not its presence, so a track of another type may still spell out the World
  // space.
  if (out.type != TrackType::Transform && out.space != TrackSpace::World)
    c.Fail(what + "only Transform tracks have a \"space\"");
  if (out.type != TrackType::Signal && !out.markers.empty()) c.Fail(what + "only Signal tracks have markers");
}

// Writes every registered field in registration order, including those that hold their defaults.
Value Codec<TimelineTrack, void>::Write(const TimelineTrack& t) {
  Value::Map m;
  for (const FieldInfo& f : TypeOf<TimelineTrack>()->fields) m.emplace_back(f.name, f.write(&t));
  return m;
}

namespace {

// Timeline files hold values and sounds, no scene objects. A sound path
// that begins with "./" is relative to the timeline file.
class TimelineFileContext final : public LoadContext {
 public:
  TimelineFileContext(std::string path, std::string folder) : folder_(std::move(folder)) { prefix_ = std::move(path); }
  // Runs the work at once: scene objects are refused here, so there is nothing to wait for.
  void Defer(std::function<void()> fn) override { fn(); }
  Object* ResolveObject(const Value&) override { Fail("a timeline cannot refer to scene objects"); }
  std::shared_ptr<Asset> LoadAsset(const Value& v, const TypeInfo* want) override {
    const Value* p = v.find("asset");
    if (!p || !p->isString()) Fail("invalid asset " + v.ToString() + " (expected {\"asset\": path})");
    std::string path = p->asString();
    // Dropping only the dot keeps the slash: "./hit.wav" in folder "/data/intro" becomes
    // "/data/intro/hit.wav".
    if (path.rfind("./", 0) == 0) path = folder_ + path.substr(1);
    try {
      return Engine::Current().assets().Load(path, want);
    } catch (const LoadError& e) {
      Fail(std::string("asset: ") + e.what());
    }
  }
  int LayerIndex(const std::string&) override { Fail("a timeline has no layers"); }

 private:
  std::string folder_;
};

std::shared_ptr<Asset> LoadTimelineFile(const std::string& full, const std::string& path) {
  Value doc = ReadJsonFile(full, path);
  // Made absolute first, so a bare file name still has a parent folder to resolve sounds against.
  std::string folder = std::filesystem::absolute(std::filesystem::path(full)).parent_path().string();
  TimelineFileContext c(path, folder);
  if (!doc.isMap()) c.Fail("a timeline is a JSON object with \"duration\" and \"tracks\"");
  if (!doc.find("duration")) c.Fail("missing \"duration\"");
  auto t = std::make_shared<TimelineAsset>();
  ReadFieldMap(TypeOf<TimelineAsset>(), t.get(), doc, c);
  // Written as a negation so that NaN, which fails every comparison, is refused along with
  // negative values.
  if (!(t->duration >= 0)) c.Fail("invalid duration " + std::to_string(t->duration) + " (expected 0 or more)");
  return t;
}

// The variable exists for its initializer, which registers the loader during static
// initialization; the comma expression supplies the value.
const bool kLoaderRegistered = (Assets::RegisterLoader(".timeline.json", LoadTimelineFile), true);

}  // namespace

}  // namespace engine
