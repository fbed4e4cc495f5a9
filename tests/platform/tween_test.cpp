/*
 * Checks the easing curves by their values, then runs tweens on real scene objects and watches the
 * property they drive. Tweens are started through Tweens directly or through TweenAnimation
 * components addressed by id, and advance with each Step.
 */
#include <gtest/gtest.h>

#include "platform/tween/tween_animation.h"
#include "platform/tween/tweens.h"
#include "platform/ui/canvas_group.h"
#include "support/engine_fixture.h"

using namespace engine;
using testing_support::EngineTest;

namespace {

struct EaseCase {
  const char* name;
  Ease ease;
  float t, expected;
};

// Needs no engine or scene, since Evaluate depends only on the curve and the time given.
class EaseCurves : public ::testing::TestWithParam<EaseCase> {};

TEST_P(EaseCurves, Evaluate_MatchesTheStandardCurve) {
  EXPECT_NEAR(Evaluate(GetParam().ease, GetParam().t), GetParam().expected, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Curves, EaseCurves,
                         ::testing::Values(EaseCase{"LinearMiddle", Ease::Linear, 0.5f, 0.5f},
                                           EaseCase{"SineInOutMiddle", Ease::InOutSine, 0.5f, 0.5f},
                                           EaseCase{"SineInOutQuarter", Ease::InOutSine, 0.25f, 0.146447f},
                                           // Back-out overshoots past 1 before settling.
                                           EaseCase{"BackOutOvershoots", Ease::OutBack, 0.6f, 1.09935f},
                                           EaseCase{"BackInDipsBelowZero", Ease::InBack, 0.3f, -0.0802f},
                                           EaseCase{"EndsAtOne", Ease::OutBack, 1.0f, 1.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

class TweenRun : public EngineTest {};

// Two tweens share one target, and their last argument says whether they run on real time. With
// the time scale at 0, four frames of 0.1 s bring the real-time one to 0.4 of 0.7 s, where
// back-out is at about 1.1. Three more frames finish it.
TEST_F(TweenRun, ScaleTween_OnRealTimeMovesWhileGameTimeStandsStill) {
  LoadJson(R"({"scene": "T", "objects": [{"id": 1, "name": "Box", "scale": [0, 0, 0]}]})");
  Transform& t = Find("Box")->transform();
  bool done = false;
  Tweens::Scale(&t, 1.0f, 0.7f, Ease::OutBack, true)->OnComplete([&] { done = true; });
  Tweens::Value(&t, 0, 1, 0.7f, [](float) {}, Ease::Linear, false);
  eng->setTimeScale(0);
  dt = 0.1;
  Step(4);
  EXPECT_GT(t.localScale().x, 1.0f) << "back-out overshoots";
  Step(3);
  EXPECT_TRUE(done);
  EXPECT_FLOAT_EQ(t.localScale().x, 1.0f);
  // Finished tweens are no longer counted, so the one left is the game-time tween.
  EXPECT_EQ(Tweens::Count(&t), 1) << "the game-time tween has not moved";
}

// Completes a 5 s tween after a single frame. The two frames that follow show that a completed
// tween is gone and does not run its callback again.
TEST_F(TweenRun, Complete_JumpsToTheEndAndRunsTheCallbackOnce) {
  LoadJson(R"({"scene": "T", "objects": [{"id": 1, "name": "Box"}]})");
  Transform& t = Find("Box")->transform();
  int calls = 0;
  Tweens::Scale(&t, 2.0f, 5.0f, Ease::Linear)->OnComplete([&] { ++calls; });
  Step();
  EXPECT_EQ(Tweens::Complete(&t), 1);
  Step(2);
  EXPECT_EQ(calls, 1);
  EXPECT_FLOAT_EQ(t.localScale().x, 2.0f);
}

// Both animations sit on one object, and a call on either component reaches its siblings by id:
// `first` restarts "IsOpen" and later "IsClose".
TEST_F(TweenRun, TweenSet_RestartsByIdAndCompletesAll) {
  LoadJson(R"({"scene": "T", "objects": [{"id": 1, "name": "Box", "components": [
    {"type": "CanvasGroup"},
    {"type": "TweenAnimation", "fields": {"id": "IsOpen", "animationType": "Fade", "endValueFloat": 0, "isFrom": true, "duration": 1, "easeType": "Linear"}},
    {"type": "TweenAnimation", "fields": {"id": "IsClose", "animationType": "Fade", "endValueFloat": 0, "duration": 1, "easeType": "Linear"}}]}]})");
  auto* g = Get<CanvasGroup>("Box");
  auto* first = Find("Box")->GetComponent<TweenAnimation>();
  first->DORestartById("IsOpen");
  EXPECT_FLOAT_EQ(g->alpha, 0.0f) << "a from-tween starts at its end value";
  dt = 0.25;
  Step(2);
  // Two frames of 0.25 s are half of the one-second tween, which runs from 0 back to the alpha of
  // 1 the group had before.
  EXPECT_NEAR(g->alpha, 0.5f, 0.01f);
  first->DOComplete();
  EXPECT_FLOAT_EQ(g->alpha, 1.0f);
  first->DORestartById("IsClose");
  // Four frames make the full second from 1 down to 0.
  Step(4);
  EXPECT_NEAR(g->alpha, 0.0f, 1e-4f);
}

}  // namespace
