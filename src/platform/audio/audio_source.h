#pragma once
// A sound emitter. A pure model: the audio system records what was played
// and keeps the voices that are sounding, and the desktop frontend mixes
// them (headless runs only record). Playback time runs in real time and
// stands still while the listener is paused.

#include <memory>

#include "platform/assets/asset.h"
#include "platform/core/component.h"

namespace engine {

// Which of the player's volume settings a source follows.
enum class AudioMixerGroup { Effects, Music };

class AudioSource final : public Behaviour {
 public:
  RK_COMPONENT(AudioSource, Behaviour)

  std::shared_ptr<AudioClip> clip;
  float volume = 1;        // 0..1
  float pitch = 1;
  bool loop = false;
  bool playOnAwake = true;  // plays `clip` when enabled
  float spatialBlend = 0;   // 0 = flat, 1 = positional
  bool mute = false;
  AudioMixerGroup mixerGroup = AudioMixerGroup::Effects;

  // ---- runtime ----
  bool isPlaying() const;
  float time() const { return time_; }  // seconds into the clip of Play()

  void Play();
  void Stop();
  void Pause();
  void UnPause();
  // Plays `clip` once on top of whatever plays, at volume × volumeScale.
  void PlayOneShot(std::shared_ptr<AudioClip> oneShot, float volumeScale = 1);

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class AudioSystem;
  bool playing_ = false;
  bool paused_ = false;
  float time_ = 0;
  int oneShots_ = 0;  // one-shots still sounding
};

// The ear of the scene (usually on the camera) and the global volume and
// pause, which live in the audio system whether or not a listener exists.
class AudioListener final : public Behaviour {
 public:
  RK_COMPONENT(AudioListener, Behaviour)

  static float volume();
  static void setVolume(float v);
  static bool pause();
  static void setPause(bool p);
};

}  // namespace engine
