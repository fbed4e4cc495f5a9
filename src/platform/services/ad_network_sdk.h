#pragma once
// The desktop stand-in of the ad-mediation SDK, on the surviving object
// "AdNetwork". It keeps the SDK's contract: initialise once with a key and
// report it; load an ad unit, which completes after the format's load time
// (real time) or fails with an error text when the format has no fill, the
// unit id is empty or there is no connection; show a ready full-screen ad, which is displayed,
// covers the game for `adSeconds` of real time (or until CloseAd) and is
// hidden; banner and MREC slots that load when shown. Notifications arrive
// on the main thread in the order an SDK gives them, from the next frame on,
// never inside the call that caused them.
//
// Headless, an ad is state only; the desktop draws a shown full-screen ad as
// a panel with a close button, and a loaded visible banner or MREC as a strip.

#include <deque>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/services/sdk_event.h"

namespace engine {

struct ServicesConfig;

enum class AdViewPosition { TopCenter, BottomCenter, CenterLeft, Centered };

class AdNetworkSdk final : public Behaviour {
 public:
  RK_COMPONENT(AdNetworkSdk, Behaviour)

  // The one on "AdNetwork", once the services have started.
  static Ref<AdNetworkSdk> Instance() { return instance_; }

  bool interstitialFill = true;
  bool rewardedFill = true;
  bool bannerFill = true;
  bool mrecFill = true;
  float interstitialLoadSeconds = 1;  // real time
  float rewardedLoadSeconds = 1;
  float bannerLoadSeconds = 1;
  float mrecLoadSeconds = 1;
  float adSeconds = 3;  // how long a full-screen ad covers the game, real time

  // ---- runtime state ----
  std::string showing;  // "", "Interstitial" or "Rewarded"
  bool online = true;   // offline, every load fails as with no connection

  void Configure(const ServicesConfig& c, bool online);
  // A `set` of loadSeconds applies to every format.
  float loadSeconds() const { return interstitialLoadSeconds; }
  void setLoadSeconds(float s);

  // ---- SDK operations ----
  void SetSdkKey(const std::string& key) { sdkKey_ = key; }
  void InitializeSdk();
  bool IsInitialized() const { return initialized_; }
  SdkEvent<> OnSdkInitializedEvent;

  // Full-screen formats: one event set each.
  struct FullscreenEvents {
    SdkEvent<std::string> OnAdLoadedEvent;                     // unit id
    SdkEvent<std::string, std::string> OnAdLoadFailedEvent;    // unit id, error text
    SdkEvent<std::string> OnAdDisplayedEvent;
    SdkEvent<std::string, std::string> OnAdDisplayFailedEvent;
    SdkEvent<std::string> OnAdClickedEvent;
    SdkEvent<std::string> OnAdHiddenEvent;
    SdkEvent<std::string> OnAdRevenuePaidEvent;
    SdkEvent<std::string> OnAdReceivedRewardEvent;  // rewarded only
  };
  FullscreenEvents Interstitial, Rewarded;

  bool IsInterstitialReady(const std::string& unitId) const { return Ready("Interstitial", unitId); }
  void LoadInterstitial(const std::string& unitId) { Load("Interstitial", unitId); }
  void ShowInterstitial(const std::string& unitId) { Show("Interstitial", unitId); }
  bool IsRewardedAdReady(const std::string& unitId) const { return Ready("Rewarded", unitId); }
  void LoadRewardedAd(const std::string& unitId) { Load("Rewarded", unitId); }
  void ShowRewardedAd(const std::string& unitId) { Show("Rewarded", unitId); }

  // Banner and MREC views: created at a position, loaded when first shown.
  struct ViewEvents {
    SdkEvent<std::string> OnAdLoadedEvent;
    SdkEvent<std::string, std::string> OnAdLoadFailedEvent;
    SdkEvent<std::string> OnAdClickedEvent;
    SdkEvent<std::string> OnAdRevenuePaidEvent;
    SdkEvent<std::string> OnAdExpandedEvent;
    SdkEvent<std::string> OnAdCollapsedEvent;
  };
  ViewEvents Banner, MRec;

  void CreateBanner(const std::string& unitId, AdViewPosition at) { CreateView("Banner", unitId, at); }
  void ShowBanner(const std::string& unitId) { ShowView("Banner", unitId); }
  void HideBanner(const std::string& unitId) { HideView("Banner", unitId); }
  void CreateMRec(const std::string& unitId, AdViewPosition at) { CreateView("MRec", unitId, at); }
  void ShowMRec(const std::string& unitId) { ShowView("MRec", unitId); }
  void HideMRec(const std::string& unitId) { HideView("MRec", unitId); }

  void ShowMediationDebugger();

  // Closes the shown full-screen ad now (its close button).
  void CloseAd();
  // The player clicked the shown ad's body.
  void ClickAd();

  // ---- for the frontend ----
  // Real seconds left before the shown full-screen ad closes by itself.
  float adSecondsLeft() const;
  struct View {
    std::string format;  // "Banner" or "MRec"
    AdViewPosition position = AdViewPosition::TopCenter;
    bool visible = false;
    bool loaded = false;
  };
  // Loaded, visible views, in creation order.
  std::vector<View> visibleViews() const;
  // Notifications waiting for their time (for tests of idleness).
  size_t pendingNotifications() const { return due_.size(); }

 private:
  void OnCreate() override;
  void OnFrame() override;

  struct Unit {
    enum State { Idle, Loading, Ready } state = Idle;
  };
  struct Due {
    double at;         // real time
    int64_t minFrame;  // never in the frame of the call that caused it
    std::function<void()> fire;
  };

  bool Ready(const std::string& format, const std::string& unitId) const;
  void Load(const std::string& format, const std::string& unitId);
  void Show(const std::string& format, const std::string& unitId);
  void Close();
  FullscreenEvents& EventsOf(const std::string& format) { return format == "Rewarded" ? Rewarded : Interstitial; }
  void CreateView(const std::string& format, const std::string& unitId, AdViewPosition at);
  void ShowView(const std::string& format, const std::string& unitId);
  void HideView(const std::string& format, const std::string& unitId);
  ViewEvents& ViewEventsOf(const std::string& format) { return format == "MRec" ? MRec : Banner; }
  bool FillOf(const std::string& format) const;
  std::string LoadError(const std::string& format, const std::string& unitId) const;  // "" when it loads
  float LoadSecondsOf(const std::string& format) const;
  void After(double seconds, std::function<void()> fire);
  double Now() const;

  static inline Ref<AdNetworkSdk> instance_;
  std::string sdkKey_;
  bool initialized_ = false;
  bool initializing_ = false;
  std::map<std::string, Unit> units_;  // "Format/unit id"
  std::map<std::string, View> views_;  // "Format/unit id"
  std::vector<std::string> viewOrder_;
  std::set<std::string> loadingViews_;
  std::string showingUnit_;
  double showEnds_ = 0;
  std::deque<Due> due_;
};

}  // namespace engine
