/*
 * Feeds short hand-made clips to a Mixer and compares the mixed floats with values worked out by
 * hand. Clip builds the input, and Mix pulls a number of frames and moves the playing voices on,
 * so the order of Mix calls matters within a test. Clips default to 100 Hz, so in a Mixer(100) one
 * frame uses up one sample. The AudioOutput test at the end instead opens the real output with a
 * driver that does not exist.
 */
#include <gtest/gtest.h>

#include <vector>

#include "desktop/mixer.h"

using desktop::Mixer;

namespace {

std::shared_ptr<engine::AudioClip> Clip(std::vector<int16_t> samples, int channels = 1, int rate = 100) {
  auto c = std::make_shared<engine::AudioClip>();
  c->samples = std::move(samples);
  c->channels = channels;
  c->frequency = rate;
  return c;
}

// Left and right are interleaved, so frame f sits at out[2f] and out[2f + 1]; three frames give
// six floats.
std::vector<float> Mix(Mixer& m, int frames) {
  std::vector<float> out(frames * 2);
  m.Mix(out.data(), frames);
  return out;
}

constexpr float kHalf = 16384 / 32768.0f;

TEST(Mixer, MonoClip_PlaysOnBothSides_AtItsVolume) {
  Mixer m(100);
  m.Play(Clip({16384, -16384}), 0.5f, false);
  std::vector<float> out = Mix(m, 3);
  EXPECT_FLOAT_EQ(out[0], kHalf * 0.5f);
  EXPECT_FLOAT_EQ(out[1], kHalf * 0.5f);
  EXPECT_FLOAT_EQ(out[2], -kHalf * 0.5f);
  EXPECT_FLOAT_EQ(out[4], 0) << "past its end a clip is silent";
  EXPECT_EQ(m.voiceCount(), 0u) << "a finished clip frees its voice";
}

TEST(Mixer, StereoClip_KeepsItsSides) {
  Mixer m(100);
  m.Play(Clip({16384, -16384}, 2), 1, false);
  std::vector<float> out = Mix(m, 1);
  EXPECT_FLOAT_EQ(out[0], kHalf);
  EXPECT_FLOAT_EQ(out[1], -kHalf);
}

TEST(Mixer, LoopingClip_WrapsAround) {
  Mixer m(100);
  int v = m.Play(Clip({16384, 0}), 1, true);
  std::vector<float> out = Mix(m, 5);
  EXPECT_FLOAT_EQ(out[0], kHalf);
  EXPECT_FLOAT_EQ(out[4], kHalf);
  EXPECT_FLOAT_EQ(out[8], kHalf);
  EXPECT_TRUE(m.IsPlaying(v));
}

TEST(Mixer, SlowerClip_IsResampled_ToLastTwiceAsLong) {
  // A 100 Hz clip in a 200 Hz mixer moves half a sample per frame, so frame 1 lies at position 0.5
  // and out[2] is (0 + 0.5) / 2 = 0.25.
  Mixer m(200);
  m.Play(Clip({0, 16384}), 1, false);
  std::vector<float> out = Mix(m, 4);
  EXPECT_FLOAT_EQ(out[0], 0);
  EXPECT_FLOAT_EQ(out[2], kHalf * 0.5f) << "halfway between the two samples";
  EXPECT_FLOAT_EQ(out[4], kHalf);
}

TEST(Mixer, Pause_IsSilent_AndResumesWhereItWas) {
  Mixer m(100);
  m.Play(Clip({1000, 2000, 3000}), 1, false);
  Mix(m, 1);
  m.setPaused(true);
  std::vector<float> paused = Mix(m, 2);
  EXPECT_FLOAT_EQ(paused[0], 0);
  EXPECT_FLOAT_EQ(paused[2], 0);
  m.setPaused(false);
  // Had the two paused frames used up the clip, its position would now be 3, past the end, and
  // this would read 0.
  EXPECT_FLOAT_EQ(Mix(m, 1)[0], 2000 / 32768.0f);
}

TEST(Mixer, MasterVolume_ScalesEverything_AndLoudSumsClip) {
  Mixer m(100);
  m.setMasterVolume(0.5f);
  m.Play(Clip({16384}), 1, false);
  EXPECT_FLOAT_EQ(Mix(m, 1)[0], kHalf * 0.5f);
  m.setMasterVolume(1);
  // Each clip gives 32000 / 32768, about 0.98, so four add up to about 3.9 and have to be held at
  // 1.
  for (int i = 0; i < 4; ++i) m.Play(Clip({32000}), 1, false);
  EXPECT_FLOAT_EQ(Mix(m, 1)[0], 1.0f);
}

TEST(Mixer, SilentOrEmptyClip_GetsNoVoice) {
  Mixer m(100);
  EXPECT_EQ(m.Play(nullptr, 1, false), 0);
  EXPECT_EQ(m.Play(Clip({}), 1, true), 0);
  EXPECT_EQ(m.voiceCount(), 0u);
}

}  // namespace

#include <SDL.h>

#include <cstdlib>

#include "desktop/audio_output.h"
#include "platform/core/log.h"

namespace {

TEST(AudioOutput, WithoutAudioDevice_RunsSilent_AndSaysSo) {
  const char* before = std::getenv("SDL_AUDIODRIVER");
  // Copied before setenv, which may invalidate what getenv returned; after that the pointer only
  // tells whether the variable was set.
  std::string saved = before ? before : "";
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  engine::LogCapture log;
  {
    desktop::AudioOutput out;
    EXPECT_FALSE(out.hasDevice());
    auto clip = std::make_shared<engine::AudioClip>();
    clip->samples = {1000, 2000};
    out.Play(clip, 1, true);  // accepted, never heard
    out.SetMaster(0.5f, true);
  }
  bool said = false;
  for (const std::string& t : log.texts()) said = said || t.find("the game runs silent") != std::string::npos;
  EXPECT_TRUE(said);
  if (before)
    setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
  else
    unsetenv("SDL_AUDIODRIVER");
}

}  // namespace
