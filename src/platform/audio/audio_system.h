#pragma once
// What the game has asked to hear: a record of every start (for tests and
// the log) and the voices sounding now (for the frontend's mixer), with the
// global volume and pause.

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/object.h"

namespace engine {

class AudioClip;
class AudioSource;

struct PlayRecord {
  Handle source;
  std::string object;  // the source's object name
  std::string clip;    // clip name; empty for none
  float volume = 0;    // source volume × one-shot scale, before the global volume
  bool oneShot = false;
  double time = 0;     // game time of the start
};

struct Voice {
  Handle source;
  std::shared_ptr<AudioClip> clip;
  float volume = 0;  // source volume × one-shot scale
  float time = 0;    // seconds played
  bool loop = false;
  bool oneShot = false;
};

class AudioSystem final : public EngineModule {
 public:
  void Frame(float dt) override;
  void ComponentDestroyed(Component* c) override;

  float volume = 1;  // global, 0..1
  bool paused = false;

  const std::deque<PlayRecord>& played() const { return played_; }
  int CountPlayed(const std::string& clip) const;
  void ClearRecord() { played_.clear(); }
  const std::vector<Voice>& voices() const { return voices_; }

  // Used by AudioSource.
  void Start(AudioSource& src, std::shared_ptr<AudioClip> clip, float volume, bool oneShot);
  void StopSource(AudioSource& src, bool oneShotsToo);

  static constexpr size_t kRecordLimit = 4096;

 private:
  std::deque<PlayRecord> played_;
  std::vector<Voice> voices_;
};

}  // namespace engine
