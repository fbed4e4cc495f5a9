/*
 * Plays sound through an SDL device whose callback, on SDL's audio thread, pulls samples from a
 * mixer that the main thread changes under the device lock. Sync runs over the engine's voices and
 * pairs them with the entries in tracked_: it starts new ones, adjusts those that go on and stops
 * those no longer there. Without a device, device_ stays 0, the lock does nothing and the mixer
 * still takes calls, but no callback pulls from it.
 */
#include "desktop/audio_output.h"

#include <SDL.h>

#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/scene_manager.h"
#include "platform/camera/virtual_camera_brain.h"
#include "platform/render/camera.h"
#include "platform/settings/settings_store.h"

namespace desktop {

namespace {

// Holds the device lock while the mixer is touched from the main thread.
struct Locked {
  explicit Locked(uint32_t d) : device(d) {
    // A device of 0 has no callback running, so there is no other thread to keep out.
    if (device) SDL_LockAudioDevice(device);
  }
  ~Locked() {
    if (device) SDL_UnlockAudioDevice(device);
  }
  uint32_t device;
};

// Sound libraries (ALSA above all) print screens of complaints to standard
// error when there is no sound card; the game says it in one line instead.
class QuietStderr {
 public:
  QuietStderr() {
    // Text still buffered must reach the real standard error before the descriptor is pointed
    // elsewhere.
    std::fflush(stderr);
    saved_ = dup(STDERR_FILENO);
    int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    // Redirected only if the original was saved, because the destructor could not bring it back
    // otherwise.
    if (saved_ >= 0 && null >= 0) dup2(null, STDERR_FILENO);
    if (null >= 0) close(null);
  }
  ~QuietStderr() {
    std::fflush(stderr);
    if (saved_ >= 0) {
      dup2(saved_, STDERR_FILENO);
      close(saved_);
    }
  }
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;

 private:
  int saved_ = -1;
};

}  // namespace

AudioOutput::AudioOutput() {
  int rate = 44100;
  QuietStderr quiet;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    engine::Log::Warning(std::string("No audio device (") + SDL_GetError() + "): the game runs silent");
    mixer_ = std::make_unique<Mixer>(rate);
    return;
  }
  SDL_AudioSpec want{}, have{};
  want.freq = rate;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = 1024;
  want.callback = &AudioOutput::Callback;
  want.userdata = this;
  // The mixer has to exist before the device starts, since the callback uses it without a check.
  mixer_ = std::make_unique<Mixer>(rate);
  // The last argument allows no changes to the format, so SDL converts for the hardware and the
  // callback can count on stereo floats at 44100 Hz.
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (!device_) {
    engine::Log::Warning(std::string("No audio device (") + SDL_GetError() + "): the game runs silent");
    return;
  }
  // SDL opens a device paused; this starts the callbacks.
  SDL_PauseAudioDevice(device_, 0);
}

AudioOutput::~AudioOutput() {
  // The device is closed before the members are destroyed, because the callback reads mixer_ until
  // then.
  if (device_) SDL_CloseAudioDevice(device_);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void AudioOutput::Callback(void* self, uint8_t* stream, int len) {
  auto* out = static_cast<AudioOutput*>(self);
  // SDL gives the length in bytes and the mixer takes stereo frames of two floats, 8 bytes each:
  // 8192 bytes are 1024 frames.
  out->mixer_->Mix(reinterpret_cast<float*>(stream), len / static_cast<int>(2 * sizeof(float)));
}

int AudioOutput::Play(std::shared_ptr<const engine::AudioClip> clip, float volume, bool loop) {
  Locked l(device_);
  return mixer_->Play(std::move(clip), volume, loop);
}

void AudioOutput::Stop(int voice) {
  Locked l(device_);
  mixer_->Stop(voice);
}

void AudioOutput::SetVolume(int voice, float volume) {
  Locked l(device_);
  mixer_->SetVolume(voice, volume);
}

bool AudioOutput::IsPlaying(int voice) {
  Locked l(device_);
  if (!device_) return false;  // silent: nothing plays on
  return mixer_->IsPlaying(voice);
}

bool AudioOutput::mixerPaused() {
  Locked l(device_);
  return mixer_->paused();
}

void AudioOutput::SetMaster(float volume, bool paused) {
  Locked l(device_);
  mixer_->setMasterVolume(volume);
  mixer_->setPaused(paused);
}

namespace {

// Where the player hears from: the listener, else the camera.
bool ListenerPosition(engine::Vec3& out) {
  if (auto* l = engine::FindObjectOfType<engine::AudioListener>(); l && l->enabled()) {
    out = l->transform().position();
    return true;
  }
  if (engine::Camera* c = engine::VirtualCameraBrain::ViewCamera()) {
    out = c->transform().position();
    return true;
  }
  return false;
}

// Further than a few metres a positional sound falls off with distance.
float Attenuation(const engine::AudioSource& src, bool haveListener, engine::Vec3 ear) {
  if (src.spatialBlend <= 0 || !haveListener) return 1;
  float d = engine::Distance(src.transform().position(), ear);
  // Full volume up to a distance of 5, then 5 / d, and spatialBlend sets how much of that drop
  // counts. At distance 20 far is 0.25, so a blend of 0.5 gives 1 + (0.25 - 1) * 0.5 = 0.625.
  float far = d > 5 ? 5 / d : 1;
  return 1 + (far - 1) * engine::Clamp01(src.spatialBlend);
}

}  // namespace

void AudioOutput::Sync(engine::Engine& e) {
  auto* sys = e.FindModule<engine::AudioSystem>();
  Locked l(device_);
  if (!sys) {
    for (Tracked& t : tracked_) mixer_->Stop(t.voice);
    tracked_.clear();
    return;
  }
  // The game's own volume (its sound switch), then the player's settings.
  const engine::AudioLevels& levels = e.settings().values().audio;
  mixer_->setMasterVolume(sys->volume * levels.master);
  mixer_->setPaused(sys->paused);
  // Entries that no voice claims in the loop below stay unseen and are stopped at the end.
  for (Tracked& t : tracked_) t.seen = false;
  engine::Vec3 ear;
  bool haveEar = ListenerPosition(ear);
  for (const engine::Voice& v : sys->voices()) {
    auto* src = static_cast<engine::AudioSource*>(engine::ObjectDB::Resolve(v.source));
    if (!src || !v.clip) continue;
    Tracked* t = nullptr;
    // One source can sound the same clip in several one-shots at once. Passing over entries
    // already seen gives each such voice an entry of its own.
    for (Tracked& c : tracked_)
      if (!c.seen && c.source == v.source.bits && c.clip == v.clip.get() && c.oneShot == v.oneShot) {
        t = &c;
        break;
      }
    float group = src->mixerGroup == engine::AudioMixerGroup::Music ? levels.music : levels.effects;
    // A muted source keeps its voice at volume 0, so it is still in step when the mute ends.
    float volume = src->mute ? 0.0f : v.volume * group * Attenuation(*src, haveEar, ear);
    if (!t) {
      int id = mixer_->Play(v.clip, volume, v.loop, v.time, src->pitch);
      if (!id) continue;
      // Entered as seen, so that the sweep below keeps it and a second identical voice in this
      // pass cannot claim it.
      tracked_.push_back({v.source.bits, v.clip.get(), v.oneShot, id, true});
      continue;
    }
    t->seen = true;
    mixer_->SetVolume(t->voice, volume);
    mixer_->SetPitch(t->voice, src->pitch);
    // A paused source's own voice waits; its one-shots play on.
    mixer_->SetHeld(t->voice, !v.oneShot && !src->isPlaying());
    // The game owns the playback time: follow it when the two part (a restart, a lost device).
    float heard = mixer_->Position(t->voice);
    if (heard < 0) continue;
    float gap = std::fabs(heard - v.time);
    // Around a loop's seam the times differ widely though the sound is close. In a 10 s clip, 9.9
    // heard against 0.1 wanted is a gap of 9.8, which folds to 0.2 and needs no seek.
    if (v.loop && v.clip->length > 0) gap = std::fmin(gap, v.clip->length - gap);
    if (gap > 0.25f) mixer_->Seek(t->voice, v.time);
  }
  // What is still unseen has ended in the engine, or its source or clip is gone.
  for (auto it = tracked_.begin(); it != tracked_.end();) {
    if (it->seen) {
      ++it;
      continue;
    }
    mixer_->Stop(it->voice);
    it = tracked_.erase(it);
  }
}

}  // namespace desktop
