#pragma once
// The SDL audio device and the mixer behind it. Without an audio device the
// game runs silent: every call still works and nothing is heard.

#include <cstdint>
#include <memory>
#include <vector>

#include "desktop/mixer.h"

namespace engine {
class Engine;
}

namespace desktop {

class AudioOutput {
 public:
  AudioOutput();
  ~AudioOutput();
  AudioOutput(const AudioOutput&) = delete;
  AudioOutput& operator=(const AudioOutput&) = delete;

  bool hasDevice() const { return device_ != 0; }
  // Voices that follow the engine's (for tests and the overlay).
  size_t followedVoices() const { return tracked_.size(); }
  bool mixerPaused();
  int Play(std::shared_ptr<const engine::AudioClip> clip, float volume, bool loop);
  void Stop(int voice);
  void SetVolume(int voice, float volume);
  bool IsPlaying(int voice);
  void SetMaster(float volume, bool paused);
  // Makes what is heard follow the engine's sounding voices: new ones start
  // where the game says they are, ended ones stop, volumes, pitch, pause and
  // the global volume and pause follow.
  void Sync(engine::Engine& e);

 private:
  static void Callback(void* self, uint8_t* stream, int len);
  struct Tracked {
    uint64_t source;
    const void* clip;
    bool oneShot;
    int voice;
    bool seen;
  };
  uint32_t device_ = 0;
  std::unique_ptr<Mixer> mixer_;
  std::vector<Tracked> tracked_;
};

}  // namespace desktop
