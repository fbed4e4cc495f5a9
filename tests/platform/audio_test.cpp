/*
 * Plays two audio sources and checks what the audio system records and how long each sounds. Radio
 * stays silent until told to play, while Engine loops from the start. Tests read the list of
 * played sounds for volume and kind, and advance time to see when playback ends. The pause and
 * volume of the listener are shared settings, not part of one source.
 */
#include <gtest/gtest.h>

#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "support/engine_fixture.h"

using namespace engine;
using testing_support::EngineTest;

namespace {

class Audio : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    LoadJson(R"({"scene": "T", "objects": [
      {"id": 1, "name": "Radio", "components": [{"type": "AudioSource", "fields": {
        "clip": {"new": "AudioClip", "fields": {"length": 1}}, "volume": 0.5, "playOnAwake": false}}]},
      {"id": 2, "name": "Engine", "components": [{"type": "AudioSource", "fields": {
        "clip": {"new": "AudioClip", "fields": {"length": 0.5}}, "loop": true}}]}]})");
    radio = Get<AudioSource>("Radio");
    sys = &eng->Module<AudioSystem>();
  }
  AudioSource* radio = nullptr;
  AudioSystem* sys = nullptr;
};

TEST_F(Audio, PlayOnAwake_StartsLoopThatKeepsPlaying) {
  // Radio has playOnAwake off, so the single record must be Engine's; the ASSERT protects the
  // index below.
  ASSERT_EQ(sys->played().size(), 1u);
  EXPECT_EQ(sys->played()[0].object, "Engine");
  RunSeconds(3);
  EXPECT_TRUE(Get<AudioSource>("Engine")->isPlaying());
  // After 3 s the 0.5 s clip has wrapped several times, so its time stays below its length.
  EXPECT_LT(Get<AudioSource>("Engine")->time(), 0.5f);
}

TEST_F(Audio, Play_RecordsAndEndsWithTheClip) {
  radio->Play();
  EXPECT_TRUE(radio->isPlaying());
  EXPECT_FLOAT_EQ(sys->played().back().volume, 0.5f);
  EXPECT_FALSE(sys->played().back().oneShot);
  RunSeconds(0.9);
  EXPECT_TRUE(radio->isPlaying());
  // 0.9 s is short of the 1 s clip and 1.1 s in total is past it.
  RunSeconds(0.2);
  EXPECT_FALSE(radio->isPlaying());
}

TEST_F(Audio, OneShot_ScalesVolumeAndLeavesPlayAlone) {
  radio->Play();
  auto click = std::make_shared<AudioClip>();
  click->name = "click";
  click->length = 0.1f;
  radio->PlayOneShot(click, 0.5f);
  EXPECT_EQ(sys->CountPlayed("click"), 1);
  // The source's volume 0.5 times the call's scale 0.5 gives 0.25.
  EXPECT_FLOAT_EQ(sys->played().back().volume, 0.25f);
  EXPECT_TRUE(sys->played().back().oneShot);
  RunSeconds(0.5);
  EXPECT_TRUE(radio->isPlaying()) << "the clip of Play still sounds";
  radio->Stop();
  EXPECT_FALSE(radio->isPlaying());
}

TEST_F(Audio, GlobalPause_HoldsPlaybackAndVolumeIsClamped) {
  radio->Play();
  AudioListener::setPause(true);
  // Twice the clip's length, so playback would have ended if the pause did not hold its clock.
  RunSeconds(2);
  EXPECT_TRUE(radio->isPlaying());
  EXPECT_FLOAT_EQ(radio->time(), 0);
  AudioListener::setPause(false);
  RunSeconds(1.1);
  EXPECT_FALSE(radio->isPlaying());
  AudioListener::setVolume(3);
  EXPECT_FLOAT_EQ(AudioListener::volume(), 1);
}

TEST_F(Audio, InactiveSource_PlaysNothing) {
  Find("Radio")->SetActive(false);
  size_t before = sys->played().size();
  radio->Play();
  // The clip is valid, so the inactive object is the one reason nothing is recorded.
  radio->PlayOneShot(radio->clip);
  EXPECT_EQ(sys->played().size(), before);
  EXPECT_FALSE(radio->isPlaying());
}

}  // namespace
