/*
 * Covers two visual components through their data, without drawing. Dust is a particle system that
 * tests fill by hand or by playing it, then age by running time. Ribbon is a line renderer whose
 * points are read, resized and replaced. Both are loaded from one JSON scene, and its numbers are
 * the basis for the expected counts and positions.
 */
#include <gtest/gtest.h>

#include "platform/particles/particle_system.h"
#include "platform/render/line_renderer.h"
#include "support/engine_fixture.h"

using namespace engine;
using testing_support::EngineTest;

namespace {

class Effects : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    LoadJson(R"({"scene": "T", "objects": [
      {"id": 1, "name": "Dust", "position": [1, 2, 3], "components": [{"type": "ParticleSystem", "fields": {
        "playOnAwake": false, "startLifetime": 0.5, "rateOverTime": 20, "maxParticles": 30, "duration": 1}}]},
      {"id": 2, "name": "Ribbon", "position": [0, 0, 10], "components": [{"type": "LineRenderer", "fields": {
        "positions": [[0, 0, 0], [0, 0, 5]], "startWidth": 0.5, "endWidth": 0.2, "alignment": "TransformZ",
        "textureMode": "Tile", "shadowCastingMode": "Off", "useWorldSpace": false}}]}]})");
    dust = Get<ParticleSystem>("Dust");
    line = Get<LineRenderer>("Ribbon");
  }
  ParticleSystem* dust = nullptr;
  LineRenderer* line = nullptr;
};

TEST_F(Effects, Emit_AddsParticlesThatLiveTheirLifetime) {
  dust->Emit(5);
  ASSERT_EQ(dust->particleCount(), 5);
  // Particles emitted by count start at the object's own position, (1, 2, 3).
  EXPECT_EQ(dust->particles()[0].position, (Vec3{1, 2, 3}));
  EXPECT_FALSE(dust->isPlaying()) << "emitting by hand does not start the system";
  RunSeconds(0.4);
  EXPECT_EQ(dust->particleCount(), 5);
  // 0.4 s is within the 0.5 s lifetime and 0.6 s in total is past it.
  RunSeconds(0.2);
  EXPECT_EQ(dust->particleCount(), 0);
}

TEST_F(Effects, EmitAt_PlacesOneParticleWithItsRotation) {
  // Here the position is taken as given; the object's (1, 2, 3) is not added.
  dust->Emit({4, 0.01f, 5}, {10, 20, 30});
  ASSERT_EQ(dust->particleCount(), 1);
  EXPECT_EQ(dust->particles()[0].position, (Vec3{4, 0.01f, 5}));
  EXPECT_EQ(dust->particles()[0].rotation, (Vec3{10, 20, 30}));
}

TEST_F(Effects, Play_EmitsAtRateUpToTheCapAndStopLetsThemDie) {
  dust->Play();
  RunSeconds(0.25);
  // 20 per second for 0.25 s is 5, give or take one for frame boundaries.
  EXPECT_NEAR(dust->particleCount(), 5, 1);
  // About 105 would be alive without the cap; the surplus is dropped.
  dust->Emit(100);
  EXPECT_EQ(dust->particleCount(), 30) << "maxParticles caps the list";
  dust->Stop();
  // Stop ends emission, but the system counts as playing until its last particle dies, within 0.5
  // s.
  EXPECT_TRUE(dust->isPlaying());
  RunSeconds(0.6);
  EXPECT_EQ(dust->particleCount(), 0);
  EXPECT_FALSE(dust->isPlaying());
}

TEST_F(Effects, LineRenderer_PositionsCountAndSpace) {
  EXPECT_EQ(line->positionCount(), 2);
  EXPECT_EQ(line->alignment, LineAlignment::TransformZ);
  EXPECT_EQ(line->textureMode, LineTextureMode::Tile);
  // With useWorldSpace off, the point (0, 0, 5) is offset by the object at (0, 0, 10).
  EXPECT_EQ(line->WorldPosition(1), (Vec3{0, 0, 15})) << "local positions follow the object";
  line->setPositionCount(4);
  line->SetPosition(3, {1, 1, 1});
  EXPECT_EQ(line->GetPosition(3), (Vec3{1, 1, 1}));
  // Points added by growing the count start at zero.
  EXPECT_EQ(line->GetPosition(2), (Vec3{}));
  // Index 4 is one past the end of four points: it is logged and the list does not grow.
  line->SetPosition(4, {9, 9, 9});
  EXPECT_TRUE(log->Contains("LineRenderer.SetPosition index out of bounds!"));
  EXPECT_EQ(line->positionCount(), 4);
  // Replaces the whole list, so the count shrinks from 4 to 1.
  line->SetPositions({{1, 0, 0}});
  EXPECT_EQ(line->positionCount(), 1);
}

}  // namespace
