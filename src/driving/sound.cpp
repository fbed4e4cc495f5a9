/*
 * Keeps the stored sound choice, the listener volume and the two toggle faces in step. The two
 * switches write the preference and then go through soundCheck, which reads it back and also runs
 * at start.
 */
#include "driving/sound.h"

#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/core/type_builder.h"
#include "platform/persist/prefs_store.h"

RK_REGISTER(Sound)

void Sound::Describe(engine::TypeBuilder<Sound>& b) {
  b.Field("soundOn", &Sound::soundOn).Field("soundOff", &Sound::soundOff);
  b.Op("soundCheck", &Sound::soundCheck).Op("VolumeOn", &Sound::VolumeOn).Op("volumeOff", &Sound::volumeOff);
}

void Sound::OnStart() { soundCheck(); }

void Sound::soundCheck() {
  bool on = engine::Engine::Current().prefs().GetInt("Volume", 1) != 0;
  engine::AudioListener::setVolume(on ? 1.0f : 0.0f);
  // Exactly one face is active after this, so both references must be set.
  soundOn->SetActive(on);
  soundOff->SetActive(!on);
}

void Sound::VolumeOn() {
  engine::Engine::Current().prefs().SetInt("Volume", 1);
  engine::AudioListener::setVolume(1);
  soundCheck();
}

// The preference has to be stored before soundCheck, which would otherwise restore the old volume.
void Sound::volumeOff() {
  engine::Engine::Current().prefs().SetInt("Volume", 0);
  engine::AudioListener::setVolume(0);
  soundCheck();
}
