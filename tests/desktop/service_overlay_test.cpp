/*
 * Puts a test ad or a toast over a small game scene and checks what is drawn and who gets the
 * clicks. SetUp starts the services, makes ads load without delay and places a game button in the
 * middle of the window, whose presses are counted in pressed. The ad tests call ShowInterstitial
 * first, then send input and read sdk->showing, which is empty once the ad is closed.
 */
#include <gtest/gtest.h>

#include "desktop/desktop_fixture.h"
#include "desktop/service_overlay.h"
#include "platform/services/ad_network_sdk.h"
#include "platform/services/services.h"
#include "platform/ui/button.h"

using namespace engine;
using testing_support::DesktopTest;
using testing_support::Shot;

namespace {

class ServiceOverlayTest : public DesktopTest {
 protected:
  void SetUp() override {
    DesktopTest::SetUp();
    Services::Start(*eng, {true});
    sdk = AdNetworkSdk::Instance().Get();
    sdk->online = true;
    sdk->setLoadSeconds(0);
    // A button under the middle of the window, where the ad's card will be.
    LoadJson(R"({"scene": "S", "objects": [
      {"id": 1, "name": "Canvas", "components": [{"type": "Canvas"}, {"type": "RectTransform"}]},
      {"id": 2, "name": "Button", "parent": 1, "components": [{"type": "RectTransform", "fields": {
        "anchorMin": [0.4, 0.4], "anchorMax": [0.6, 0.6]}}, {"type": "Image"}, {"type": "Button"}]}]})");
    Get<Button>("Canvas/Button")->onClick.AddListener([this] { ++pressed; });
    Frames(2);
  }
  void ShowInterstitial() {
    sdk->LoadInterstitial("inter");
    Frames(2);
    // An ASSERT in a helper only leaves the helper, so the calling test goes on after a failure
    // here.
    ASSERT_TRUE(sdk->IsInterstitialReady("inter"));
    sdk->ShowInterstitial("inter");
    Frames(1);
  }
  AdNetworkSdk* sdk = nullptr;
  int pressed = 0;
};

TEST_F(ServiceOverlayTest, ShownAd_CoversTheWholeWindowAndTakesTheClicks) {
  ShowInterstitial();
  Shot s = Capture();
  // Rows count from the top, so this is the bottom left corner, far from the ad's card; a sum
  // below 150 means an average under 50 of 255 per channel.
  const uint8_t* corner = s.At(5, s.height - 5);
  EXPECT_LT(corner[0] + corner[1] + corner[2], 150) << "the panel's dark background covers the game";
  Click(s.width / 2.0f, s.height / 2.0f);
  EXPECT_EQ(pressed, 0) << "the game's button under the ad is not pressed";
  EXPECT_EQ(sdk->showing, "Interstitial") << "a click on the ad does not close it";
}

TEST_F(ServiceOverlayTest, CloseButton_ClosesTheAdAndTheGameTakesClicksAgain) {
  ShowInterstitial();
  // The box is worked out from the current window size, so the click follows the button if the
  // default window changes.
  desktop::ServiceOverlay::Box x =
      desktop::ServiceOverlay::CloseButton(float(front->windowWidth()), float(front->windowHeight()));
  Click((x.x0 + x.x1) / 2, (x.y0 + x.y1) / 2);
  EXPECT_EQ(sdk->showing, "");
  Frames(1);
  ClickOn("Canvas/Button");
  EXPECT_EQ(pressed, 1);
}

TEST_F(ServiceOverlayTest, Escape_ClosesTheAd) {
  ShowInterstitial();
  Key(SDL_SCANCODE_ESCAPE, true);
  Key(SDL_SCANCODE_ESCAPE, false);
  Frames(1);
  EXPECT_EQ(sdk->showing, "");
}

TEST_F(ServiceOverlayTest, Toast_IsDrawnOverTheGame) {
  Shot before = Capture();
  Services::Get().ShowToast("Rickshaw Driver: Come back!");
  Shot after = Capture();
  int changed = 0;
  // Only the bottom quarter and the middle half are compared, by red alone. In a 1280 by 720
  // picture that is 640 by 180 pixels, of which more than 500 must change.
  for (int y = after.height * 3 / 4; y < after.height; ++y)
    for (int x = after.width / 4; x < after.width * 3 / 4; ++x)
      changed += after.At(x, y)[0] != before.At(x, y)[0];
  EXPECT_GT(changed, 500) << "the toast shows at the bottom";
}

}  // namespace
