/*
 * Keeps the playing voices in a map by id and moves each one's fractional frame position on as Mix
 * adds it to the output. Play makes an entry; the setters, Seek and Stop look the id up and do
 * nothing when it is gone, so a caller may hold an id after Mix has erased a voice that ran out.
 * Positions count the clip's own frames, and its frequency converts them to and from seconds.
 */
#include "desktop/mixer.h"

#include <algorithm>
#include <cmath>

namespace desktop {

int Mixer::Play(std::shared_ptr<const engine::AudioClip> clip, float volume, bool loop, float startSeconds,
                float pitch) {
  // Mix divides by the channel count and Position by the frequency, so neither may be zero in a
  // stored voice.
  if (!clip || clip->samples.empty() || clip->channels <= 0 || clip->frequency <= 0) return 0;
  int id = nextId_++;
  double start = std::max(0.0f, startSeconds) * double(clip->frequency);
  voices_[id] = Voice{std::move(clip), start, volume, loop, pitch, false};
  return id;
}

void Mixer::SetPitch(int voice, float pitch) {
  if (auto it = voices_.find(voice); it != voices_.end()) it->second.pitch = pitch;
}

void Mixer::SetHeld(int voice, bool held) {
  if (auto it = voices_.find(voice); it != voices_.end()) it->second.held = held;
}

void Mixer::Seek(int voice, float seconds) {
  if (auto it = voices_.find(voice); it != voices_.end())
    it->second.position = std::max(0.0f, seconds) * double(it->second.clip->frequency);
}

float Mixer::Position(int voice) const {
  auto it = voices_.find(voice);
  return it == voices_.end() ? -1.0f : static_cast<float>(it->second.position / it->second.clip->frequency);
}

void Mixer::Stop(int voice) { voices_.erase(voice); }

void Mixer::SetVolume(int voice, float volume) {
  if (auto it = voices_.find(voice); it != voices_.end()) it->second.volume = volume;
}

bool Mixer::IsPlaying(int voice) const { return voices_.count(voice) > 0; }

void Mixer::Mix(float* out, int frames) {
  std::fill(out, out + frames * 2, 0.0f);
  if (paused_) return;
  for (auto it = voices_.begin(); it != voices_.end();) {
    Voice& v = it->second;
    if (v.held) {
      ++it;
      continue;
    }
    const engine::AudioClip& c = *v.clip;
    const int ch = c.channels;
    const size_t length = c.samples.size() / ch;
    // A 22050 Hz clip at a 44100 Hz output and pitch 1 steps 0.5 frames per output frame. A
    // negative pitch counts as 0 and the voice stands still.
    const double step = double(c.frequency) / rate_ * std::max(v.pitch, 0.0f);
    const float gain = v.volume * master_ / 32768.0f;
    bool finished = false;
    for (int f = 0; f < frames; ++f) {
      if (v.position >= double(length)) {
        if (!v.loop) {
          finished = true;
          break;
        }
        // Keeps the overshoot: position 100.5 in a clip of 100 frames goes on at 0.5.
        v.position = std::fmod(v.position, double(length));
      }
      size_t i0 = static_cast<size_t>(v.position);
      // The last frame blends into the first when looping, otherwise into itself.
      size_t i1 = i0 + 1 < length ? i0 + 1 : (v.loop ? 0 : i0);
      float t = static_cast<float>(v.position - double(i0));
      float l0 = c.samples[i0 * ch], l1 = c.samples[i1 * ch];
      float r0 = ch > 1 ? c.samples[i0 * ch + 1] : l0, r1 = ch > 1 ? c.samples[i1 * ch + 1] : l1;
      out[2 * f] += (l0 + (l1 - l0) * t) * gain;
      out[2 * f + 1] += (r0 + (r1 - r0) * t) * gain;
      v.position += step;
    }
    // Also erases a voice whose end falls exactly on this buffer's last frame.
    if (finished || (!v.loop && v.position >= double(length)))
      it = voices_.erase(it);
    else
      ++it;
  }
  for (int i = 0; i < frames * 2; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

}  // namespace desktop
