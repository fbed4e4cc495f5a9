/*
 * Turns play requests on a source into voices and moves those voices on in real time. A source
 * asks the audio system to start a clip; the system records the request, adds a voice, and Frame
 * later advances it and drops it at its end. Both sides write the source's flags, play time and
 * one-shot count, so a change to how voices end must keep these in step. Voices refer to their
 * source by handle, which Frame resolves again before use.
 */
#include <algorithm>

#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/core/type_builder.h"

RK_ENUM(engine::AudioMixerGroup, {{"Effects", 0}, {"Music", 1}})

namespace engine {

RK_REGISTER(AudioSource)
RK_REGISTER(AudioListener)

namespace {
AudioSystem& Audio() { return Engine::Current().Module<AudioSystem>(); }
}  // namespace

// ---------------------------------------------------------------- AudioSource

void AudioSource::Describe(TypeBuilder<AudioSource>& b) {
  b.Field("clip", &AudioSource::clip)
      .Field("volume", &AudioSource::volume)
      .Field("pitch", &AudioSource::pitch)
      .Field("loop", &AudioSource::loop)
      .Field("playOnAwake", &AudioSource::playOnAwake)
      .Field("spatialBlend", &AudioSource::spatialBlend)
      .Field("mute", &AudioSource::mute)
      .Field("mixerGroup", &AudioSource::mixerGroup);
  b.Op("Play", &AudioSource::Play).Op("Stop", &AudioSource::Stop).Op("Pause", &AudioSource::Pause).Op("UnPause", &AudioSource::UnPause);
}

// Pause holds only the voice of Play(), so a sounding one-shot still counts while the source is
// paused.
bool AudioSource::isPlaying() const { return (playing_ && !paused_) || oneShots_ > 0; }

void AudioSource::Play() {
  if (!isActiveAndEnabled()) return;
  // Restarting replaces the earlier main voice but lets one-shots ring out.
  Audio().StopSource(*this, false);
  playing_ = clip != nullptr;  // nothing to hear, nothing playing
  paused_ = false;
  time_ = 0;
  Audio().Start(*this, clip, volume, false);
}

void AudioSource::Stop() {
  // Without a current engine or audio system there are no voices to drop, yet the flags below must
  // still be reset.
  if (Engine* e = Engine::CurrentOrNull())
    if (auto* a = e->FindModule<AudioSystem>()) a->StopSource(*this, false);
  playing_ = false;
  paused_ = false;
  time_ = 0;
}

// Pausing an idle source leaves it unpaused.
void AudioSource::Pause() { paused_ = playing_; }
void AudioSource::UnPause() { paused_ = false; }

void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> oneShot, float volumeScale) {
  if (!isActiveAndEnabled() || !oneShot) return;
  Audio().Start(*this, std::move(oneShot), volume * volumeScale, true);
}

void AudioSource::OnEnable() {
  if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() {
  // Unlike Stop(), this cuts one-shots too and leaves time_ where it was.
  if (Engine* e = Engine::CurrentOrNull())
    if (auto* a = e->FindModule<AudioSystem>()) a->StopSource(*this, true);
  playing_ = false;
  paused_ = false;
}

// ---------------------------------------------------------------- AudioListener

void AudioListener::Describe(TypeBuilder<AudioListener>&) {}
float AudioListener::volume() { return Audio().volume; }
void AudioListener::setVolume(float v) { Audio().volume = std::clamp(v, 0.0f, 1.0f); }
bool AudioListener::pause() { return Audio().paused; }
void AudioListener::setPause(bool p) { Audio().paused = p; }

// ---------------------------------------------------------------- AudioSystem

void AudioSystem::Start(AudioSource& src, std::shared_ptr<AudioClip> clip, float vol, bool oneShot) {
  PlayRecord r;
  r.source = src.handle();
  r.object = src.gameObject().name();
  r.clip = clip ? clip->name : "";
  r.volume = vol;
  r.oneShot = oneShot;
  r.time = Engine::Current().time();
  played_.push_back(std::move(r));
  // Past the limit the oldest start is dropped, so CountPlayed() sees the latest 4096 at most.
  if (played_.size() > kRecordLimit) played_.pop_front();
  // A start without a clip is still recorded, but gets no voice.
  if (!clip) return;
  // Volume and loop are copied here, so later changes on the source don't reach this voice.
  voices_.push_back(Voice{src.handle(), std::move(clip), vol, 0, !oneShot && src.loop, oneShot});
  if (oneShot) ++src.oneShots_;
}

void AudioSystem::StopSource(AudioSource& src, bool oneShotsToo) {
  Handle h = src.handle();
  voices_.erase(std::remove_if(voices_.begin(), voices_.end(),
                               [&](const Voice& v) { return v.source == h && (oneShotsToo || !v.oneShot); }),
                voices_.end());
  if (oneShotsToo) src.oneShots_ = 0;
}

int AudioSystem::CountPlayed(const std::string& clip) const {
  return static_cast<int>(std::count_if(played_.begin(), played_.end(), [&](const PlayRecord& r) { return r.clip == clip; }));
}

void AudioSystem::Frame(float) {
  if (paused) return;
  float dt = Engine::Current().unscaledDeltaTime();
  for (Voice& v : voices_) {
    auto* src = static_cast<AudioSource*>(ObjectDB::Resolve(v.source));
    if (!src) continue;
    if (!v.oneShot && src->paused_) continue;
    // A negative pitch counts as 0 and holds the voice still.
    v.time += dt * std::max(src->pitch, 0.0f);
    // The length check keeps an empty clip from wrapping forever. With a length of 2 s, a time of
    // 2.3 wraps to 0.3.
    if (v.loop && v.clip->length > 0)
      while (v.time >= v.clip->length) v.time -= v.clip->length;
    if (!v.oneShot) src->time_ = v.time;
  }
  // Changes the source as it decides, which works because remove_if calls it exactly once per
  // voice.
  auto done = [](const Voice& v) {
    auto* src = static_cast<AudioSource*>(ObjectDB::Resolve(v.source));
    if (!src) return true;
    if (v.loop) return false;
    if (v.time < v.clip->length) return false;
    if (v.oneShot)
      --src->oneShots_;
    else
      src->playing_ = false;
    return true;
  };
  voices_.erase(std::remove_if(voices_.begin(), voices_.end(), done), voices_.end());
}

void AudioSystem::ComponentDestroyed(Component* c) {
  Handle h = c->handle();
  voices_.erase(std::remove_if(voices_.begin(), voices_.end(), [&](const Voice& v) { return v.source == h; }), voices_.end());
}

}  // namespace engine
