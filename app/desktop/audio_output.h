#pragma once
// The SDL audio device and the mixer behind it. Without an audio device the
// game runs silent: every call still works and nothing is heard.

#include <cstdint>
#include <memory>

#include "desktop/mixer.h"

namespace desktop {

class AudioOutput {
 public:
  AudioOutput();
  ~AudioOutput();
  AudioOutput(const AudioOutput&) = delete;
  AudioOutput& operator=(const AudioOutput&) = delete;

  bool hasDevice() const { return device_ != 0; }
  int Play(std::shared_ptr<const engine::AudioClip> clip, float volume, bool loop);
  void Stop(int voice);
  void SetVolume(int voice, float volume);
  bool IsPlaying(int voice);
  void SetMaster(float volume, bool paused);

 private:
  static void Callback(void* self, uint8_t* stream, int len);
  uint32_t device_ = 0;
  std::unique_ptr<Mixer> mixer_;
};

}  // namespace desktop
