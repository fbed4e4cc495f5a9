/*
 * Lowers two trigger feet onto ground, water and a ledge, and checks what the shared steps manager
 * makes of it: a footprint, dust, a splash, a sound and a cooldown that joins two close contacts
 * into one step. Tests load the scene built by Feet(), move a foot by writing its transform, and
 * step the engine so that physics can report the contact. Results are read from the manager's
 * particle systems and flags and from the foot's own audio source. Before a foot is lowered the
 * engine is stepped with it raised, so its contact is a new one.
 */
#include <gtest/gtest.h>

#include "platform/audio/audio_source.h"
#include "platform/particles/particle_system.h"
#include "story/step_trigger.h"
#include "story/steps_manager.h"
#include "support/engine_fixture.h"

using namespace engine;
using testing_support::EngineTest;

namespace {

// managerFields is pasted in after the manager's last field, so it has to begin with a comma. The
// case without ground sounds gives "clips" a second time and counts on the later value taking
// effect. Ground and pond are boxes 1 high centred at y = -0.5, which puts their tops at 0. The 30
// s particle lifetime outlasts the tests, so particle counts only grow.
std::string Feet(const std::string& managerFields = "") {
  return R"({"scene": "Steps", "objects": [
    {"id": 1, "name": "Ground", "layer": "Ground", "position": [0, -0.5, 0],
     "components": [{"type": "BoxCollider", "fields": {"size": [10, 1, 10]}}]},
    {"id": 2, "name": "Pond", "layer": "Water", "position": [20, -0.5, 0],
     "components": [{"type": "BoxCollider", "fields": {"size": [10, 1, 10]}}]},
    {"id": 3, "name": "Ledge", "position": [40, 0.5, 0],
     "components": [{"type": "BoxCollider", "fields": {"size": [1, 0.2, 1]}}]},
    {"id": 4, "name": "TrackTemplate", "active": false, "components": [{"type": "ParticleSystem",
       "fields": {"playOnAwake": false, "startLifetime": 30, "startSpeed": 0}}]},
    {"id": 5, "name": "DustTemplate", "active": false,
     "components": [{"type": "ParticleSystem", "fields": {"playOnAwake": false, "startLifetime": 30}}]},
    {"id": 6, "name": "SplashTemplate", "active": false,
     "components": [{"type": "ParticleSystem", "fields": {"playOnAwake": false, "startLifetime": 30}}]},
    {"id": 7, "name": "Hero", "components": [{"type": "StepsManager", "fields": {
       "Tracks": {"ref": 4}, "Dust": {"ref": 5}, "WaterSplash": {"ref": 6}, "Scale": [2, 2, 2],
       "GroundLayer": ["Ground"], "WaterMask": ["Water"], "StepsVolume": 0.6,
       "clips": [{"new": "AudioClip", "fields": {"length": 0.3}}, {"new": "AudioClip", "fields": {"length": 0.4}}],
       "WaterClips": [{"new": "AudioClip", "fields": {"length": 0.5}}])" + managerFields + R"(}}]},
    {"id": 8, "name": "Left", "parent": 7, "position": [-0.2, 0.5, 0], "components": [
       {"type": "SphereCollider", "fields": {"isTrigger": true, "radius": 0.1}},
       {"type": "Rigidbody", "fields": {"isKinematic": true, "useGravity": false}},
       {"type": "StepTrigger", "fields": {"m_SoundType": "ThreeDimensionSound"}}]},
    {"id": 9, "name": "Right", "parent": 7, "position": [0.2, 0.5, 0], "components": [
       {"type": "SphereCollider", "fields": {"isTrigger": true, "radius": 0.1}},
       {"type": "Rigidbody", "fields": {"isKinematic": true, "useGravity": false}},
       {"type": "StepTrigger"}]}]})";
}

class Footsteps : public EngineTest {
 protected:
  StepsManager* Manager() { return Get<StepsManager>("Hero"); }
  StepTrigger* Foot(const char* name) { return Get<StepTrigger>(std::string("Hero/") + name); }
  // Puts a foot down at (x, 0.05, z) or lifts it, then runs one physics step's worth.
  void Place(const char* name, float x, float y) {
    // Nothing is stepped here: the caller has to run Step before a contact can show. The position
    // is absolute, not an offset from where the foot was.
    Transform& t = Find(std::string("Hero/") + name)->transform();
    t.setPosition({x, y, 0});
  }
  // A reference that is not set counts as no particles, so a test can expect 0 of an effect that
  // was never made.
  int Count(const Ref<ParticleSystem>& p) { return p ? p->particleCount() : 0; }
};

// The left foot asks for three-dimensional sound and gets a blend of 1; the right leaves the field
// out and gets 0. The volume comes from the manager's StepsVolume.
TEST_F(Footsteps, FootCreation_SetsUpItsAudioSource) {
  LoadJson(Feet());
  auto* left = Foot("Left");
  ASSERT_TRUE(left->StepAudio);
  EXPECT_EQ(left->_StepsManager.Get(), Manager());
  EXPECT_FLOAT_EQ(left->StepAudio->spatialBlend, 1);
  EXPECT_FLOAT_EQ(left->StepAudio->volume, 0.6f);
  EXPECT_FLOAT_EQ(Foot("Right")->StepAudio->spatialBlend, 0);
}

TEST_F(Footsteps, TwoFeetWithinTheCooldown_MakeOneStep) {
  LoadJson(Feet());
  Step(2);
  // The foot's sphere has radius 0.1, so at 0.05 it reaches down to -0.05 and overlaps the ground.
  // At its starting height of 0.5 it ends at 0.4, clear of it.
  Place("Left", -0.2f, 0.05f);
  Step(2);
  EXPECT_TRUE(Manager()->waitrack);
  EXPECT_TRUE(Foot("Left")->hastrack);
  Place("Right", 0.2f, 0.05f);
  Step(3);  // 0.05 s later, inside the 0.2 s cooldown
  EXPECT_EQ(Count(Manager()->Tracks), 1);
  // One step gives a burst of 30, so a second step let through here would show as 60.
  EXPECT_EQ(Count(Manager()->Dust), 30);
  EXPECT_TRUE(Foot("Left")->StepAudio->isPlaying());
  EXPECT_FALSE(Foot("Right")->StepAudio->isPlaying());
  ASSERT_TRUE(Foot("Left")->StepAudio->clip);

  // The footprint lies just above the ground under the foot.
  const Particle& print = Manager()->Tracks->particles()[0];
  EXPECT_NEAR(print.position.x, -0.2f, 1e-3f);
  EXPECT_NEAR(print.position.y, 0.0085f, 1e-3f);

  // The copies live under the manager, scaled, and are reused by later steps.
  ParticleSystem* tracks = Manager()->Tracks.Get();
  EXPECT_EQ(tracks->transform().parent(), &Find("Hero")->transform());
  EXPECT_TRUE(tracks->gameObject().activeInHierarchy());
  EXPECT_EQ(tracks->transform().localScale(), (Vec3{2, 2, 2}));
  // Scale applies to the footprints; the splash keeps the size of its template.
  EXPECT_EQ(Manager()->WaterSplash->transform().localScale(), (Vec3{1, 1, 1}));
  Place("Left", -0.2f, 0.5f);
  Place("Right", 0.2f, 0.5f);
  // Longer than the 0.2 s cooldown, so the wait flag has to clear by itself before the next step.
  RunSeconds(0.3);
  EXPECT_FALSE(Manager()->waitrack);
  EXPECT_FALSE(Foot("Left")->hastrack);
  Place("Right", 0.2f, 0.05f);
  Step(2);
  EXPECT_EQ(Manager()->Tracks.Get(), tracks);
  // The first print is still alive, so a second step through the same system brings the count to
  // 2.
  EXPECT_EQ(Count(Manager()->Tracks), 2);
  EXPECT_TRUE(Foot("Right")->StepAudio->isPlaying());
}

TEST_F(Footsteps, StepsThatMakeNothing_StillStartTheCooldown) {
  struct Case {
    const char* name;
    std::string fields;
    float x, y;  // where the left foot comes down
    // Covers the dust as well, since both are expected together or not at all.
    bool footprint;
    bool sound;
  };
  // The ledge's top is at 0.5 + 0.1 = 0.6, and a foot at 0.62 reaches down to 0.52. It therefore
  // touches a collider that was given neither the ground nor the water layer.
  const Case cases[] = {
      {"over neither ground nor water", "", 40, 0.62f, false, false},
      {"steps switched off", R"(, "active": false)", -0.2f, 0.05f, false, false},
      {"no ground sounds", R"(, "clips": [])", -0.2f, 0.05f, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new engine for each case, or the cooldown and particles of the last one would carry over.
    // The test framework's own SetUp and TearDown pair up with the first and last calls here.
    TearDown();
    SetUp();
    LoadJson(Feet(c.fields));
    Step(2);
    Place("Left", c.x, c.y);
    Step(2);
    EXPECT_TRUE(Manager()->waitrack);
    EXPECT_EQ(Count(Manager()->Tracks) == 1, c.footprint);
    EXPECT_EQ(Count(Manager()->Dust) == 30, c.footprint);
    EXPECT_EQ(Foot("Left")->StepAudio->isPlaying(), c.sound);
  }
}

TEST_F(Footsteps, Water_SplashesWithWaterSounds) {
  LoadJson(Feet());
  Step(2);
  Place("Left", 20, 0.05f);
  Step(2);
  EXPECT_EQ(Count(Manager()->WaterSplash), 30);
  EXPECT_EQ(Count(Manager()->Tracks), 0);
  ASSERT_TRUE(Foot("Left")->StepAudio->isPlaying());
  // The ground clips last 0.3 and 0.4, so the length alone shows that the clip came from the water
  // list.
  EXPECT_FLOAT_EQ(Foot("Left")->StepAudio->clip->length, 0.5f);
  EXPECT_NEAR(Manager()->WaterSplash->transform().position().x, 20, 1e-3f);
}

// EnableSteps sets the same flag that the "steps switched off" case loads as false.
TEST_F(Footsteps, EnableSteps_IsOfferedToHooks) {
  LoadJson(Feet());
  Manager()->EnableSteps(false);
  EXPECT_FALSE(Manager()->active);
  Manager()->EnableSteps(true);
  EXPECT_TRUE(Manager()->active);
}

}  // namespace
