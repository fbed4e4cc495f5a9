/*
 * Checks how a frame is split into fixed physics steps and in what order the engine's modules run.
 * A counter component records physics steps, and tests feed frames of chosen length to see how
 * many steps they cause. The engine keeps two clocks, game time and fixed time; the fixed one must
 * stay close to game time even when a frame owes more steps than the cap allows. The extreme
 * lengths probe where doubles become too coarse for a 0.02 s step.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <typeindex>

#include "platform/animation/animation_system.h"
#include "platform/audio/audio_system.h"
#include "platform/camera/camera_system.h"
#include "platform/core/type_builder.h"
#include "platform/navigation/navigation.h"
#include "platform/particles/particle_systems.h"
#include "platform/physics/physics_world.h"
#include "platform/timeline/timeline_system.h"
#include "platform/tween/tweens.h"
#include "support/engine_fixture.h"

using namespace engine;
using testing_support::EngineTest;

namespace {

class StepCounter : public Behaviour {
 public:
  RK_COMPONENT(StepCounter, Behaviour)
  int steps = 0;
  void OnPhysicsStep() override { ++steps; }
};
RK_REGISTER(StepCounter)
void StepCounter::Describe(TypeBuilder<StepCounter>&) {}

class FrameLoop : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    LoadJson(R"({"scene": "T", "objects": [{"id": 1, "name": "C", "components": [{"type": "StepCounter"}]}]})");
    eng->Step(0);  // starts the counter
    counter = Get<StepCounter>("C");
  }
  // Physics steps run by one frame of `dt`.
  int StepsOf(double frameDt) {
    // The difference is taken, not the total, so calls can follow one another within a test.
    int before = counter->steps;
    eng->Step(frameDt);
    return counter->steps - before;
  }
  StepCounter* counter = nullptr;
};

struct FrameCase {
  const char* name;
  double dt;
  int steps;  // physics steps the frame runs
};

class FrameLengths : public FrameLoop, public ::testing::WithParamInterface<FrameCase> {};

TEST_P(FrameLengths, OneFrame_RunsTheStepsOwedUpToTheCap) {
  EXPECT_EQ(StepsOf(GetParam().dt), GetParam().steps) << "a frame of " << GetParam().dt << " s";
  // Holds for capped frames too: steps that are not run must still be taken off the fixed clock's
  // backlog. The 1e-9 absorbs rounding.
  EXPECT_LE(eng->time() - eng->fixedTime(), eng->fixedDeltaTime() + 1e-9)
      << "the fixed clock is left more than a step behind game time";
  EXPECT_LE(eng->fixedTime(), eng->time() + 1e-9);
}

// With a step of 0.02 s, 0.01 owes none, 0.1 owes 5 and 0.16 owes 8. 5 s would owe 250, so the cap
// decides.
INSTANTIATE_TEST_SUITE_P(
    Deltas, FrameLengths,
    ::testing::Values(FrameCase{"UnderAStep", 0.01, 0}, FrameCase{"OneStep", 0.02, 1},
                      FrameCase{"DesktopsLongest", 0.1, 5}, FrameCase{"AtTheCap", 0.16, kMaxPhysicsStepsPerFrame},
                      FrameCase{"FiveSeconds", 5.0, kMaxPhysicsStepsPerFrame},
                      FrameCase{"Absurd", 1e20, kMaxPhysicsStepsPerFrame}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FrameLoop, CappedFrame_DropsWholeStepsAndKeepsThePartialOne) {
  EXPECT_EQ(StepsOf(0.17), kMaxPhysicsStepsPerFrame);  // owes 8.5 steps
  // 0.17 s leaves 0.01 s over after 8 steps. Another 0.01 s completes one step, and the 0.01 s
  // after that is again too short.
  EXPECT_EQ(StepsOf(0.01), 1) << "the half step not yet owed carries over to the next frame";
  EXPECT_EQ(StepsOf(0.01), 0);
}

TEST_F(FrameLoop, CappedFrame_GameTimeIsNotSlowed) {
  // Owes 150 steps, far above the cap. Game time must still advance the full 3 s, with the fixed
  // clock within one step of it.
  eng->Step(3.0);
  EXPECT_NEAR(eng->time(), 3.0, 1e-9);
  EXPECT_NEAR(eng->fixedTime(), 3.0, eng->fixedDeltaTime());
}

TEST_F(FrameLoop, FramesOfAbsurdLength_TheFixedClockKeepsUp) {
  for (int i = 1; i <= 3; ++i) {
    eng->Step(1e20);
    // Near 1e20 neighbouring doubles are 16384 apart, so adding 0.02 changes nothing. The fixed
    // clock can catch up just by being moved to game time, hence the exact comparison.
    EXPECT_DOUBLE_EQ(eng->fixedTime(), eng->time()) << "frame " << i;
  }
  EXPECT_DOUBLE_EQ(eng->time(), 3e20);
}

// Where 0.02 s no longer moves a double, the clock must not stall behind game time.
TEST_F(FrameLoop, AtLargeTimes_TheFixedClockKeepsAdvancing) {
  // Near 1e15 doubles are 0.125 apart, so adding 0.02 rounds back to the same value, while a 1 s
  // frame still registers.
  eng->Step(1e15);
  for (int i = 0; i < 3; ++i) {
    double before = eng->fixedTime();
    eng->Step(1.0);
    EXPECT_GT(eng->fixedTime(), before) << "frame " << i;
    EXPECT_LE(eng->time() - eng->fixedTime(), 1.0) << "frame " << i;
  }
}

TEST_F(FrameLoop, Modules_RunInTheDeclaredOrderWhateverTheirFirstUse) {
  // Brought up in the reverse of their places.
  std::vector<EngineModule*> created = {&eng->Module<CameraSystem>(),   &eng->Module<TimelineSystem>(),
                                        &eng->Module<AudioSystem>(),    &eng->Module<ParticleSystems>(),
                                        &eng->Module<Tweens>(),         &eng->Module<NavigationWorld>(),
                                        &eng->Module<AnimationSystem>(), &eng->Module<PhysicsWorld>()};
  // The braced list above is evaluated left to right, so the modules are first asked for from
  // camera to physics. Reversed, it is the expected running order, physics first and camera last.
  std::vector<EngineModule*> declared(created.rbegin(), created.rend());
  std::vector<EngineModule*> order = eng->modules();
  // Stops before the loop if a module is missing or an extra one exists, since the loop indexes
  // both lists.
  ASSERT_EQ(order.size(), declared.size());
  for (size_t i = 0; i < order.size(); ++i)
    EXPECT_EQ(order[i], declared[i]) << "place " << i << " holds " << std::type_index(typeid(*order[i])).name();
  // Index 4 is Tweens in the creation list; looking it up must return that same object.
  EXPECT_EQ(eng->FindModule<Tweens>(), created[4]);
}

}  // namespace
