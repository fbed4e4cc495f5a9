/*
 * Plays fades, loading screens, additive loading and the splash through a running engine, and
 * checks what the player would see at chosen moments. Scenes come from inline JSON, from files the
 * tests write, or by name; numbers under `ref` and `target` point to object ids in the same JSON.
 * The timed tests set `dt`, the length of a frame, and then advance with Step, RunSeconds or
 * StepUntil. Nothing moves between those calls, so a value checked before the first of them was
 * set by the call itself.
 */
#include <gtest/gtest.h>

#include "core/environment_scene_load_manager.h"
#include "core/fade_call.h"
#include "core/fading.h"
#include "core/loading.h"
#include "platform/device/device.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/slider.h"
#include "support/engine_fixture.h"

using namespace engine;
using testing_support::EngineTest;

namespace {

class SceneFlow : public EngineTest {
 protected:
  // A fade overlay that starts itself (no dispatcher in these scenes).
  void LoadFader(bool fadeOutOnLoad = false) {
    // The overlay starts inactive at alpha 0.3, a value no fade here starts from or ends on, so a
    // reading of 0 or 1 shows that the fade wrote it. Object 3 starts inactive and is switched on
    // by OnFadeEnd, which turns the end of a fade into something a test can read. The raw string
    // is split so that the flag lands in it as a bare JSON boolean.
    LoadJson(std::string(R"({"scene": "T", "objects": [
      {"id": 1, "name": "Fading", "components": [{"type": "Fading", "fields": {"InitFromGameManager": false,
        "Fader": {"ref": 2}, "FadeOutOnLoad": )") +
             (fadeOutOnLoad ? "true" : "false") + R"(,
        "OnFadeEnd": [{"target": 3, "method": "SetActive", "arg": true}]}}]},
      {"id": 2, "name": "Overlay", "active": false, "components": [{"type": "CanvasGroup", "fields": {"alpha": 0.3}}]},
      {"id": 3, "name": "Ended", "active": false}]})");
  }
  CanvasGroup* overlay() { return Find("Overlay")->GetComponent<CanvasGroup>(); }
};

TEST_F(SceneFlow, FadeIn_StartsClearDarkensAfterTheWaitThenReleasesInput) {
  LoadFader();
  // Frames of 0.05 s put the 0.45 s check inside the wait of 0.5 s, and the next one, at 0.55 s,
  // just past it.
  dt = 0.05;
  Fading::Instance()->DoFading(FadingMode::FadeIn, 2, 0.5f);
  EXPECT_EQ(overlay()->alpha, 0.0f);
  EXPECT_TRUE(overlay()->blocksRaycasts);
  EXPECT_TRUE(Find("Overlay")->activeSelf());
  RunSeconds(0.45);
  EXPECT_EQ(overlay()->alpha, 0.0f) << "still waiting";
  RunSeconds(0.1);
  EXPECT_GT(overlay()->alpha, 0.0f);
  // The second argument acts as a rate: at 2 per second, alpha gains about 0.1 a frame and needs
  // some ten frames to reach 1. The bounds of 8 and 12 leave room for the frames around the end of
  // the wait.
  int frames = StepUntil(40, [&] { return overlay()->alpha == 1.0f && !overlay()->blocksRaycasts; });
  EXPECT_GE(frames, 8);
  EXPECT_LE(frames, 12) << "opaque about half a second later";
  EXPECT_TRUE(Find("Ended")->activeSelf()) << "OnFadeEnd ran";
}

TEST_F(SceneFlow, SecondFade_RestartsFromItsOwnStartValue) {
  LoadFader();
  dt = 0.1;
  Fading::Instance()->DoFading(FadingMode::FadeIn, 1, 0);
  RunSeconds(0.5);
  // Shows that the first fade was really under way; otherwise the restart below would prove
  // nothing.
  ASSERT_GT(overlay()->alpha, 0.2f);
  Fading::Instance()->DoFading(FadingMode::FadeOut, 1, 1);
  EXPECT_EQ(overlay()->alpha, 1.0f);
  // 0.9 s falls inside the second fade's wait of 1 s. The further 1.3 s make 2.2 s, past the 2 s
  // that the wait and a full fade at rate 1 take together.
  RunSeconds(0.9);
  EXPECT_EQ(overlay()->alpha, 1.0f) << "the first fade was abandoned";
  RunSeconds(1.3);
  EXPECT_EQ(overlay()->alpha, 0.0f);
  EXPECT_FALSE(overlay()->blocksRaycasts);
}

TEST_F(SceneFlow, FadeOutOnLoad_CoversTheSceneForASecondThenClears) {
  LoadFader(true);
  dt = 0.1;
  // No DoFading call here: the component starts the fade itself in its first frame. With this
  // frame and the next 0.9 s, one second has passed and the overlay is still opaque.
  Step();
  EXPECT_EQ(overlay()->alpha, 1.0f);
  RunSeconds(0.9);
  EXPECT_EQ(overlay()->alpha, 1.0f);
  RunSeconds(1.2);
  EXPECT_EQ(overlay()->alpha, 0.0f);
}

TEST_F(SceneFlow, FadeAtTimeScaleZero_StandsStill) {
  LoadFader();
  eng->setTimeScale(0);
  Fading::Instance()->DoFading(FadingMode::FadeIn, 1, 0);
  // Frames still run at time scale 0, but game time does not advance, so alpha stays at the 0 that
  // DoFading set.
  Step(30);
  EXPECT_EQ(overlay()->alpha, 0.0f);
}

TEST_F(SceneFlow, MenuLoad_ShowsProgressAndStartsTheNextSceneAtTimeScaleOne) {
  std::string next = WriteFile("next.json", R"({"scene": "Next", "objects": [{"id": 1, "name": "N"}]})");
  LoadJson(R"({"scene": "Menu", "objects": [
    {"id": 1, "name": "Loader", "components": [{"type": "Loading", "fields": {"loading": {"ref": 2}, "loadingSlider": {"ref": 3}}}]},
    {"id": 2, "name": "Panel", "active": false},
    {"id": 3, "name": "Bar", "components": [{"type": "Slider"}]}]})");
  eng->setTimeScale(0);
  Loading::Instance()->LoadingScreen(next);
  // Checked before a frame has run: LoadingScreen itself must undo the time scale of 0, show the
  // panel and empty the slider. The scene changes only in the Step that follows.
  EXPECT_EQ(eng->timeScale(), 1.0f);
  EXPECT_TRUE(Find("Panel")->activeSelf());
  EXPECT_EQ(Get<Slider>("Bar")->value(), 0.0f);
  Step();
  EXPECT_EQ(eng->scenes().activeScene()->name(), "Next");
}

TEST_F(SceneFlow, EnvironmentLoad_WaitsForAGameManagerThenStartsTheLevel) {
  std::string env = WriteFile("env.json", R"({"scene": "Env", "objects": [{"id": 1, "name": "Road"}]})");
  std::string hub = WriteFile("hub.json", R"({"scene": "Hub", "objects": [{"id": 1, "name": "GM", "components": [{"type": "GameManager"}]}]})");
  LoadJson(R"({"scene": "Gameplay", "objects": [
    {"id": 1, "name": "Env", "components": [{"type": "EnvironmentSceneLoadManager", "fields": {
      "SceneName": ")" + env + R"(", "Loading": {"ref": 2}, "Environment": {"ref": 3}}}]},
    {"id": 2, "name": "LoadingPanel", "active": false},
    {"id": 3, "name": "Environment", "active": false}]})");
  // A scale of 0.5 is not the expected 1, so the check below proves that the manager reset it.
  eng->setTimeScale(0.5f);
  Step(3);
  EXPECT_NE(Find("Road"), nullptr) << "the environment is loaded additively";
  EXPECT_EQ(eng->scenes().activeScene()->name(), "Gameplay");
  EXPECT_EQ(eng->timeScale(), 1.0f);
  EXPECT_TRUE(Find("LoadingPanel")->activeSelf()) << "no GameManager yet: the panel stays up";
  EXPECT_FALSE(Find("Environment")->activeSelf());
  // Additive keeps the Gameplay objects, which are looked up again below. The arrival of a
  // GameManager is the only change, so it is what ends the wait.
  eng->scenes().LoadNow(hub, LoadMode::Additive);
  Step(2);
  EXPECT_FALSE(Find("LoadingPanel")->activeSelf());
  EXPECT_TRUE(Find("Environment")->activeSelf());
}

TEST_F(SceneFlow, Splash_StaysTenSecondsThenLoadsTheMenuAndKeepsTheScreenOn) {
  eng->scenes().LoadNow("Splash");
  // Half-second frames add up exactly: 20 of them make 10.0 s, and the 21st, at 10.5 s, is the one
  // in which the menu is due.
  dt = 0.5;
  // It starts in the first frame (at 0.5 s) and waits ten seconds from there.
  RunSeconds(10.0);
  EXPECT_EQ(eng->scenes().activeScene()->name(), "Splash");
  // The ad services on the splash keep the screen on from their start already.
  EXPECT_EQ(eng->device().sleepTimeout(), Device::kNeverSleep);
  Step();
  EXPECT_EQ(eng->scenes().activeScene()->name(), "MainMenu");
  EXPECT_EQ(eng->device().sleepTimeout(), Device::kNeverSleep);
}

TEST_F(SceneFlow, CityActivator_SwitchesTheEnvironmentOnWhenCreated) {
  LoadJson(R"({"scene": "City", "objects": [
    {"id": 1, "name": "Act", "components": [{"type": "CityActivator", "fields": {"Env": {"ref": 2}}}]},
    {"id": 2, "name": "Env", "active": false}]})");
  // No Step has run, so loading the scene must be enough to trigger the activator.
  EXPECT_TRUE(Find("Env")->activeSelf());
}

}  // namespace
