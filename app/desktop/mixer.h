#pragma once
// Mixes playing clips into stereo float frames at the output rate, each
// resampled linearly from its own rate, scaled by its volume and the master
// volume. While paused it writes silence and keeps every voice where it is.
// Not thread-safe: AudioOutput locks the device around every call.

#include <map>
#include <memory>

#include "platform/assets/asset.h"

namespace desktop {

class Mixer {
 public:
  explicit Mixer(int outputRate) : rate_(outputRate) {}

  // Returns the voice's id, 0 for a clip with nothing to hear.
  int Play(std::shared_ptr<const engine::AudioClip> clip, float volume, bool loop, float startSeconds = 0,
           float pitch = 1);
  void Stop(int voice);
  void SetVolume(int voice, float volume);
  void SetPitch(int voice, float pitch);
  // A held voice is silent and keeps its place.
  void SetHeld(int voice, bool held);
  void Seek(int voice, float seconds);
  float Position(int voice) const;  // seconds into the clip; -1 once it has ended
  bool IsPlaying(int voice) const;
  void StopAll() { voices_.clear(); }

  void setMasterVolume(float v) { master_ = v < 0 ? 0 : v; }
  void setPaused(bool p) { paused_ = p; }
  bool paused() const { return paused_; }
  size_t voiceCount() const { return voices_.size(); }

  // Fills `frames` stereo frames (interleaved L, R), clipped to [-1, 1].
  void Mix(float* out, int frames);

 private:
  struct Voice {
    std::shared_ptr<const engine::AudioClip> clip;
    double position = 0;  // in the clip's frames
    float volume = 1;
    bool loop = false;
    float pitch = 1;
    bool held = false;
  };
  int rate_;
  float master_ = 1;
  bool paused_ = false;
  int nextId_ = 1;
  std::map<int, Voice> voices_;
};

}  // namespace desktop
