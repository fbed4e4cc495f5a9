#include "desktop/audio_output.h"

#include <SDL.h>

#include <string>

#include "platform/core/log.h"

namespace desktop {

namespace {

// Holds the device lock while the mixer is touched from the main thread.
struct Locked {
  explicit Locked(uint32_t d) : device(d) {
    if (device) SDL_LockAudioDevice(device);
  }
  ~Locked() {
    if (device) SDL_UnlockAudioDevice(device);
  }
  uint32_t device;
};

}  // namespace

AudioOutput::AudioOutput() {
  int rate = 44100;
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
  mixer_ = std::make_unique<Mixer>(rate);
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (!device_) {
    engine::Log::Warning(std::string("No audio device (") + SDL_GetError() + "): the game runs silent");
    return;
  }
  SDL_PauseAudioDevice(device_, 0);
}

AudioOutput::~AudioOutput() {
  if (device_) SDL_CloseAudioDevice(device_);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void AudioOutput::Callback(void* self, uint8_t* stream, int len) {
  auto* out = static_cast<AudioOutput*>(self);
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

void AudioOutput::SetMaster(float volume, bool paused) {
  Locked l(device_);
  mixer_->setMasterVolume(volume);
  mixer_->setPaused(paused);
}

}  // namespace desktop
