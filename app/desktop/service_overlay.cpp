/*
 * Paints ad views, a full-screen ad and toasts over the game, and takes over input while a
 * full-screen ad is showing. Nothing is kept here between frames: drawing and event handling both
 * read the ad SDK's state afresh, and clicks go back to it as named calls. Sizes are in units of
 * u, a 720th of the window height, so the layout scales with the window. The close button's box
 * comes from one function used for both painting and hit testing, so both need the same width and
 * height.
 */
#include "desktop/service_overlay.h"

#include <SDL.h>
#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/core/engine.h"
#include "platform/input/player_input.h"
#include "platform/services/ad_network_sdk.h"
#include "platform/services/services.h"

namespace desktop {

namespace {

constexpr ImU32 kNight = IM_COL32(22, 26, 40, 255);
constexpr ImU32 kCard = IM_COL32(250, 244, 230, 255);
constexpr ImU32 kInk = IM_COL32(40, 28, 20, 255);
constexpr ImU32 kSaffron = IM_COL32(250, 160, 40, 255);
constexpr ImU32 kBadge = IM_COL32(255, 210, 60, 255);
constexpr ImU32 kTea = IM_COL32(150, 84, 40, 255);
constexpr ImU32 kWhite = IM_COL32(255, 255, 255, 255);
constexpr ImU32 kDim = IM_COL32(255, 255, 255, 150);

// May be null, so callers test the result before using it.
engine::AdNetworkSdk* Sdk() { return engine::AdNetworkSdk::Instance().Get(); }

// The position is the top of the text, and its left edge unless centred. Centring shifts x by half
// the measured width and leaves y alone; the huge limit keeps the measurement from being cut
// short.
void Text(ImDrawList* dl, float size, ImVec2 at, ImU32 color, const char* s, bool centred = false) {
  ImFont* font = ImGui::GetFont();
  if (centred) at.x -= font->CalcTextSizeA(size, 1e9f, 0, s).x * 0.5f;
  dl->AddText(font, size, at, color, s);
}

void Badge(ImDrawList* dl, ImVec2 at, float u) {
  dl->AddRectFilled(at, ImVec2(at.x + 34 * u, at.y + 22 * u), kBadge, 4 * u);
  Text(dl, 16 * u, ImVec2(at.x + 17 * u, at.y + 3 * u), kInk, "Ad", true);
}

// The advertised product: a glass of tea, steam rising.
void TeaGlass(ImDrawList* dl, ImVec2 c, float r, double t) {
  // The glass reaches 0.6 r above the centre and 0.8 r below, but the steam rises to 1.5 r above
  // it, so callers must leave that much room. In the full-screen card the centre is 92 u down with
  // r = 60 u, which leaves the steam 2 u under the card's top.
  ImVec2 a(c.x - r * 0.55f, c.y - r * 0.6f), b(c.x + r * 0.55f, c.y + r * 0.8f);
  dl->AddRectFilled(a, b, IM_COL32(255, 255, 255, 200), r * 0.12f);
  dl->AddRectFilled(ImVec2(a.x + r * 0.08f, a.y + r * 0.35f), ImVec2(b.x - r * 0.08f, b.y - r * 0.08f), kTea, r * 0.08f);
  for (int i = 0; i < 3; ++i) {
    float x = c.x + (i - 1) * r * 0.3f;
    // Adding i sets the three wisps a radian apart, so they don't swing in step. A constant t
    // freezes them, which is how View draws its glass.
    float sway = static_cast<float>(std::sin(t * 2.0 + i)) * r * 0.08f;
    dl->AddBezierCubic(ImVec2(x, a.y - r * 0.1f), ImVec2(x + sway + r * 0.15f, a.y - r * 0.4f),
                       ImVec2(x - sway - r * 0.15f, a.y - r * 0.6f), ImVec2(x + sway, a.y - r * 0.9f),
                       IM_COL32(255, 255, 255, 120), r * 0.06f);
  }
}

// Anything showing other than "Rewarded" gets the interstitial wording. The night rectangle is
// opaque and hides the game and whatever was put in the draw list earlier.
void FullscreenAd(ImDrawList* dl, engine::AdNetworkSdk& sdk, float w, float h, double t) {
  float u = h / 720.0f;
  bool rewarded = sdk.showing == "Rewarded";
  dl->AddRectFilled(ImVec2(0, 0), ImVec2(w, h), kNight);
  Badge(dl, ImVec2(24 * u, 22 * u), u);
  Text(dl, 18 * u, ImVec2(68 * u, 24 * u), kDim, rewarded ? "Rewarded video" : "Interstitial");

  // The card takes 62% of the width up to 760 u. At 1280x720 that would be 793, so the cap
  // applies; at 1000x720 it is 620.
  float cw = std::min(w * 0.62f, 760 * u), ch = 430 * u;
  ImVec2 a((w - cw) * 0.5f, (h - ch) * 0.5f), b(a.x + cw, a.y + ch);
  dl->AddRectFilled(a, b, kCard, 18 * u);
  dl->AddRectFilled(a, ImVec2(b.x, a.y + 150 * u), kSaffron, 18 * u, ImDrawFlags_RoundCornersTop);
  TeaGlass(dl, ImVec2(a.x + cw * 0.5f, a.y + 92 * u), 60 * u, t);
  Text(dl, 52 * u, ImVec2(a.x + cw * 0.5f, a.y + 175 * u), kInk, "Chai Express", true);
  Text(dl, 26 * u, ImVec2(a.x + cw * 0.5f, a.y + 240 * u), kInk, "Hot tea at every corner of the city", true);
  Text(dl, 20 * u, ImVec2(a.x + cw * 0.5f, a.y + 280 * u), IM_COL32(110, 90, 70, 255),
       "Stop, sip, drive on. Ten rupees a glass.", true);

  float left = sdk.adSecondsLeft();
  // Keeps the division below away from zero when the ad has no length.
  float total = std::max(sdk.adSeconds, 0.01f);
  ImVec2 pa(a.x + 40 * u, b.y - 70 * u), pb(b.x - 40 * u, b.y - 58 * u);
  dl->AddRectFilled(pa, pb, IM_COL32(220, 210, 190, 255), 6 * u);
  // Fills as time runs out: with 7.5 of 30 seconds left, 1 - 0.25 fills three quarters. The clamp
  // keeps the bar inside its track.
  dl->AddRectFilled(pa, ImVec2(pa.x + (pb.x - pa.x) * std::clamp(1 - left / total, 0.0f, 1.0f), pb.y), kSaffron, 6 * u);
  char line[64];
  // Rounded up, so 4.2 seconds reads as 5 and 0 appears only when the time is up.
  std::snprintf(line, sizeof line, rewarded ? "Your reward is on its way - %.0f s" : "Closes in %.0f s",
                std::ceil(left));
  Text(dl, 20 * u, ImVec2(a.x + cw * 0.5f, b.y - 44 * u), IM_COL32(110, 90, 70, 255), line, true);

  ServiceOverlay::Box x = ServiceOverlay::CloseButton(w, h);
  ImVec2 c((x.x0 + x.x1) * 0.5f, (x.y0 + x.y1) * 0.5f);
  float r = (x.x1 - x.x0) * 0.5f;
  dl->AddCircleFilled(c, r, IM_COL32(255, 255, 255, 40));
  dl->AddCircle(c, r, kWhite, 0, 2 * u);
  float k = r * 0.4f;
  dl->AddLine(ImVec2(c.x - k, c.y - k), ImVec2(c.x + k, c.y + k), kWhite, 3 * u);
  dl->AddLine(ImVec2(c.x - k, c.y + k), ImVec2(c.x + k, c.y - k), kWhite, 3 * u);
}

// The MRec format is 300 by 250 units and any other format is a 468 by 60 strip. In a window 1080
// high u is 1.5, so the strip measures 702 by 90 pixels.
void View(ImDrawList* dl, const engine::AdNetworkSdk::View& v, float w, float h) {
  float u = h / 720.0f;
  bool mrec = v.format == "MRec";
  float vw = (mrec ? 300 : 468) * u, vh = (mrec ? 250 : 60) * u;
  ImVec2 a;
  switch (v.position) {
    case engine::AdViewPosition::TopCenter: a = ImVec2((w - vw) * 0.5f, 0); break;
    case engine::AdViewPosition::BottomCenter: a = ImVec2((w - vw) * 0.5f, h - vh); break;
    case engine::AdViewPosition::CenterLeft: a = ImVec2(0, (h - vh) * 0.5f); break;
    case engine::AdViewPosition::Centered: a = ImVec2((w - vw) * 0.5f, (h - vh) * 0.5f); break;
  }
  ImVec2 b(a.x + vw, a.y + vh);
  dl->AddRectFilled(a, b, kCard, 6 * u);
  dl->AddRect(a, b, kSaffron, 6 * u, 0, 2 * u);
  Badge(dl, ImVec2(a.x + 6 * u, a.y + 6 * u), u * 0.8f);
  if (mrec) {
    TeaGlass(dl, ImVec2(a.x + vw * 0.5f, a.y + 100 * u), 45 * u, 0);
    Text(dl, 30 * u, ImVec2(a.x + vw * 0.5f, a.y + 170 * u), kInk, "Chai Express", true);
    Text(dl, 18 * u, ImVec2(a.x + vw * 0.5f, a.y + 210 * u), kInk, "Hot tea at every corner", true);
  } else {
    TeaGlass(dl, ImVec2(a.x + 60 * u, a.y + 32 * u), 18 * u, 0);
    Text(dl, 24 * u, ImVec2(a.x + 90 * u, a.y + 16 * u), kInk, "Chai Express - hot tea at every corner");
  }
}

// Goes through the list backwards, so the last toast sits lowest, 90 u above the bottom edge and
// clear of a 60 u bottom strip, and earlier ones stack upwards.
void Toasts(ImDrawList* dl, const engine::Services& s, float w, float h, double now) {
  float u = h / 720.0f;
  float y = h - 90 * u;
  for (auto it = s.toasts().rbegin(); it != s.toasts().rend(); ++it) {
    // Full strength until the last half second, then a linear fade: 0.25 s before the end it is
    // 0.5. Past the end the clamp holds it at 0, so alpha never goes negative.
    float fade = static_cast<float>(std::clamp((it->until - now) / 0.5, 0.0, 1.0));
    ImFont* font = ImGui::GetFont();
    ImVec2 size = font->CalcTextSizeA(22 * u, w * 0.8f, 0, it->text.c_str());
    // Padding is 18 u at each side and 6 u above and below the text, which the text position below
    // has to match.
    ImVec2 a((w - size.x) * 0.5f - 18 * u, y - size.y - 12 * u), b((w + size.x) * 0.5f + 18 * u, y);
    dl->AddRectFilled(a, b, IM_COL32(20, 20, 20, static_cast<int>(220 * fade)), 12 * u);
    dl->AddText(font, 22 * u, ImVec2(a.x + 18 * u, a.y + 6 * u), IM_COL32(255, 255, 255, static_cast<int>(255 * fade)),
                it->text.c_str());
    y = a.y - 8 * u;
  }
}

}  // namespace

// A square 48 u wide, 30 u from the right edge and 20 u from the top. At 1280x720 it spans x 1202
// to 1250 and y 20 to 68.
ServiceOverlay::Box ServiceOverlay::CloseButton(float w, float h) {
  float u = h / 720.0f, r = 24 * u;
  return {w - 30 * u - 2 * r, 20 * u, w - 30 * u, 20 * u + 2 * r};
}

// Everything goes into one draw list, where later shapes cover earlier ones: a full-screen ad
// hides the views, and toasts stay readable above both. Needs a current ImGui frame.
void ServiceOverlay::Draw(engine::Engine& e, float w, float h) {
  ImDrawList* dl = ImGui::GetForegroundDrawList();
  engine::AdNetworkSdk* sdk = Sdk();
  if (sdk) {
    for (const auto& v : sdk->visibleViews()) View(dl, v, w, h);
    if (!sdk->showing.empty()) FullscreenAd(dl, *sdk, w, h, e.unscaledTime());
  }
  if (const engine::Services* s = engine::Services::Find()) Toasts(dl, *s, w, h, e.unscaledTime());
}

// True means the event was used up and the game should not see it. Without a full-screen ad every
// event passes, so the smaller views never take clicks.
bool ServiceOverlay::HandleEvent(engine::Engine& e, const SDL_Event& ev, float w, float h) {
  engine::AdNetworkSdk* sdk = Sdk();
  if (!sdk || sdk->showing.empty()) return false;
  switch (ev.type) {
    case SDL_MOUSEBUTTONDOWN:
      if (ev.button.button == SDL_BUTTON_LEFT) {
        // A left click anywhere outside the close box counts as a click on the ad. The remaining
        // time is not checked here before CloseAd is sent. Other buttons are swallowed without
        // effect.
        engine::PlayerInput(e).Call(*sdk, CloseButton(w, h).Contains(float(ev.button.x), float(ev.button.y))
                                              ? "CloseAd"
                                              : "ClickAd");
      }
      return true;
    case SDL_KEYDOWN:
      // Key repeats are ignored, so holding Escape sends a single CloseAd.
      if (ev.key.keysym.scancode == SDL_SCANCODE_ESCAPE && !ev.key.repeat) engine::PlayerInput(e).Call(*sdk, "CloseAd");
      // F11 is the one key press let through to the caller.
      return ev.key.keysym.scancode != SDL_SCANCODE_F11;
    // Releases go through, so nothing held before the ad stays held.
    case SDL_MOUSEMOTION:
    case SDL_MOUSEWHEEL:
    case SDL_CONTROLLERBUTTONDOWN:
      return true;
    default: return false;
  }
}

}  // namespace desktop
