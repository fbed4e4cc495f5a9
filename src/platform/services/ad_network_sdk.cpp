/*
 * Simulates an ad network inside the engine: nothing is fetched, and outcomes follow from the
 * fill, online and timing fields. Requests change state at once but report through events, which
 * After queues and OnFrame fires on a later frame. Full-screen ads go from idle through loading to
 * ready, and one at a time can be showing. Banner and MREC views live in their own map and appear
 * once they are both shown and loaded. Units and views alike are keyed by format, a slash and the
 * unit id.
 */
#include "platform/services/ad_network_sdk.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/type_builder.h"
#include "platform/services/services_config.h"

namespace engine {

RK_REGISTER(AdNetworkSdk)

void AdNetworkSdk::Describe(TypeBuilder<AdNetworkSdk>& b) {
  // The ad and timing settings are registered by name, as are the operations below. loadSeconds is
  // a property because it has no storage of its own: setting it writes all four load times.
  b.Field("interstitialFill", &AdNetworkSdk::interstitialFill)
      .Field("rewardedFill", &AdNetworkSdk::rewardedFill)
      .Field("bannerFill", &AdNetworkSdk::bannerFill)
      .Field("mrecFill", &AdNetworkSdk::mrecFill)
      .Property("loadSeconds", &AdNetworkSdk::loadSeconds, &AdNetworkSdk::setLoadSeconds)
      .Field("interstitialLoadSeconds", &AdNetworkSdk::interstitialLoadSeconds)
      .Field("rewardedLoadSeconds", &AdNetworkSdk::rewardedLoadSeconds)
      .Field("bannerLoadSeconds", &AdNetworkSdk::bannerLoadSeconds)
      .Field("mrecLoadSeconds", &AdNetworkSdk::mrecLoadSeconds)
      .Field("adSeconds", &AdNetworkSdk::adSeconds)
      .Field("showing", &AdNetworkSdk::showing)
      .Field("online", &AdNetworkSdk::online);
  b.Op("CloseAd", &AdNetworkSdk::CloseAd)
      .Op("ClickAd", &AdNetworkSdk::ClickAd)
      .Op("ShowMediationDebugger", &AdNetworkSdk::ShowMediationDebugger);
}

void AdNetworkSdk::OnCreate() {
  // The first one created stays the instance; a later one does not replace it.
  if (!instance_) instance_ = this;
}

void AdNetworkSdk::Configure(const ServicesConfig& c, bool isOnline) {
  online = isOnline;
  interstitialFill = c.interstitial.fill;
  rewardedFill = c.rewarded.fill;
  bannerFill = c.banner.fill;
  mrecFill = c.mrec.fill;
  interstitialLoadSeconds = c.interstitial.loadSeconds;
  rewardedLoadSeconds = c.rewarded.loadSeconds;
  bannerLoadSeconds = c.banner.loadSeconds;
  mrecLoadSeconds = c.mrec.loadSeconds;
  adSeconds = c.adSeconds;
}

void AdNetworkSdk::setLoadSeconds(float s) {
  interstitialLoadSeconds = rewardedLoadSeconds = bannerLoadSeconds = mrecLoadSeconds = s;
}

double AdNetworkSdk::Now() const { return Engine::Current().unscaledTime(); }

// The frame number makes even a delay of 0 wait: a callback queued in frame 10 has minFrame 11.
// Callers can thus finish their own work before an event reaches them.
void AdNetworkSdk::After(double seconds, std::function<void()> fire) {
  due_.push_back({Now() + seconds, Engine::Current().frameCount() + 1, std::move(fire)});
}

void AdNetworkSdk::OnFrame() {
  // The small tolerance keeps rounding in the summed times from delaying the close by a frame. It
  // runs before the early return, as an ad can end while nothing is queued.
  if (!showing.empty() && Now() >= showEnds_ - 1e-6) Close();
  if (due_.empty()) return;
  double now = Now();
  int64_t frame = Engine::Current().frameCount();
  // Due callbacks are moved out before any runs, because a callback may call After, and growing
  // due_ would invalidate the iterators. Those that fall due together keep the order in which they
  // were queued.
  std::vector<std::function<void()>> ready;
  for (auto it = due_.begin(); it != due_.end();) {
    if (it->at <= now + 1e-6 && it->minFrame <= frame) {
      ready.push_back(std::move(it->fire));
      it = due_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto& f : ready) Engine::Safe(f);
}

// ---------------------------------------------------------------- start-up

void AdNetworkSdk::InitializeSdk() {
  if (initialized_ || initializing_) return;
  // Returns before initializing_ is set, so the call can be repeated once a key is there.
  if (sdkKey_.empty()) {
    Log::Warning("AdNetwork: no SDK key is set (services.json, account.sdkKey); the ad network does not start");
    return;
  }
  initializing_ = true;
  // The queued callbacks hold a Ref and test it before use, since they run on a later frame, when
  // the object may no longer exist.
  Ref<AdNetworkSdk> self(this);
  After(0, [self] {
    if (!self) return;
    self->initialized_ = true;
    Log::Info("AdNetwork: SDK initialised");
    self->OnSdkInitializedEvent.Invoke();
  });
}

void AdNetworkSdk::ShowMediationDebugger() {
  Log::Info("AdNetwork: the mediation debugger has no desktop screen; ads are steered by services.json");
}

// ---------------------------------------------------------------- full-screen ads

bool AdNetworkSdk::FillOf(const std::string& format) const {
  if (format == "Interstitial") return interstitialFill;
  if (format == "Rewarded") return rewardedFill;
  if (format == "Banner") return bannerFill;
  return mrecFill;
}

float AdNetworkSdk::LoadSecondsOf(const std::string& format) const {
  if (format == "Interstitial") return interstitialLoadSeconds;
  if (format == "Rewarded") return rewardedLoadSeconds;
  if (format == "Banner") return bannerLoadSeconds;
  return mrecLoadSeconds;
}

// An empty result means success. The first reason that applies wins, so an empty unit id is
// reported even when offline.
std::string AdNetworkSdk::LoadError(const std::string& format, const std::string& unitId) const {
  if (unitId.empty()) return "Invalid ad unit id";
  if (!online) return "No internet connection";
  if (!FillOf(format)) return "No fill";
  return "";
}

bool AdNetworkSdk::Ready(const std::string& format, const std::string& unitId) const {
  auto it = units_.find(format + "/" + unitId);
  return it != units_.end() && it->second.state == Unit::Ready;
}

void AdNetworkSdk::Load(const std::string& format, const std::string& unitId) {
  Unit& u = units_[format + "/" + unitId];
  // A unit that is loading or ready ignores the request, and no second event is sent for it.
  if (u.state != Unit::Idle) return;
  u.state = Unit::Loading;
  Ref<AdNetworkSdk> self(this);
  // An empty id skips the load time but still fails through the event, on a later frame.
  After(unitId.empty() ? 0 : LoadSecondsOf(format), [self, format, unitId] {
    if (!self) return;
    Unit& unit = self->units_[format + "/" + unitId];
    FullscreenEvents& ev = self->EventsOf(format);
    // Judged when the load finishes, not when it was asked for: going offline during the wait
    // makes it fail.
    std::string error = self->LoadError(format, unitId);
    if (!error.empty()) {
      // The state is set before the event, so a handler can call Load again straight away.
      unit.state = Unit::Idle;
      ev.OnAdLoadFailedEvent.Invoke(unitId, error);
      return;
    }
    unit.state = Unit::Ready;
    ev.OnAdLoadedEvent.Invoke(unitId);
  });
}

void AdNetworkSdk::Show(const std::string& format, const std::string& unitId) {
  Ref<AdNetworkSdk> self(this);
  // A refusal is reported by event on a later frame, like a success. The inner callback copies its
  // strings, because the references held by `failed` end with Show.
  auto failed = [&](std::string why) {
    After(0, [self, format, unitId, why] {
      if (self) self->EventsOf(format).OnAdDisplayFailedEvent.Invoke(unitId, why);
    });
  };
  if (!showing.empty()) return failed("Another ad is showing");
  if (!Ready(format, unitId)) return failed("Ad not ready");
  // Showing uses the ad up, so the unit needs another Load before it can be shown again.
  units_[format + "/" + unitId].state = Unit::Idle;
  showing = format;
  showingUnit_ = unitId;
  // With adSeconds at 5 and a start at 10, the ad closes by itself in the first frame at or after
  // 15, unless CloseAd ends it earlier.
  showEnds_ = Now() + adSeconds;
  After(0, [self, format, unitId] {
    if (!self) return;
    FullscreenEvents& ev = self->EventsOf(format);
    ev.OnAdDisplayedEvent.Invoke(unitId);
    ev.OnAdRevenuePaidEvent.Invoke(unitId);
  });
}

void AdNetworkSdk::CloseAd() { Close(); }

void AdNetworkSdk::ClickAd() {
  if (showing.empty()) return;
  Ref<AdNetworkSdk> self(this);
  // Copied because the ad may be closed, and both members cleared, before the event fires.
  std::string format = showing, unitId = showingUnit_;
  After(0, [self, format, unitId] {
    if (self) self->EventsOf(format).OnAdClickedEvent.Invoke(unitId);
  });
}

// Used by both the timeout and CloseAd. The names are copied before they are cleared, and clearing
// them at once makes a second call do nothing. For a rewarded ad the reward event comes before the
// hidden event. If the ad closes in the frame it was shown, the displayed event still comes first,
// as it was queued earlier.
void AdNetworkSdk::Close() {
  if (showing.empty()) return;
  std::string format = showing, unitId = showingUnit_;
  showing.clear();
  showingUnit_.clear();
  Ref<AdNetworkSdk> self(this);
  After(0, [self, format, unitId] {
    if (!self) return;
    FullscreenEvents& ev = self->EventsOf(format);
    if (format == "Rewarded") ev.OnAdReceivedRewardEvent.Invoke(unitId);
    ev.OnAdHiddenEvent.Invoke(unitId);
  });
}

float AdNetworkSdk::adSecondsLeft() const {
  if (showing.empty()) return 0;
  return static_cast<float>(std::max(0.0, showEnds_ - Now()));
}

// ---------------------------------------------------------------- banner and MREC

void AdNetworkSdk::CreateView(const std::string& format, const std::string& unitId, AdViewPosition at) {
  std::string key = format + "/" + unitId;
  auto [it, added] = views_.try_emplace(key);
  if (added) viewOrder_.push_back(key);
  it->second.format = format;
  it->second.position = at;
}

// Creates the view if needed, with a default position by format. It is marked visible at once, but
// visibleViews leaves it out until the load has succeeded. A view that is loaded or loading starts
// no second load.
void AdNetworkSdk::ShowView(const std::string& format, const std::string& unitId) {
  std::string key = format + "/" + unitId;
  if (!views_.count(key)) CreateView(format, unitId, format == "MRec" ? AdViewPosition::CenterLeft : AdViewPosition::TopCenter);
  View& v = views_[key];
  v.visible = true;
  if (v.loaded || loadingViews_.count(key)) return;
  loadingViews_.insert(key);
  Ref<AdNetworkSdk> self(this);
  After(unitId.empty() ? 0 : LoadSecondsOf(format), [self, format, unitId, key] {
    if (!self) return;
    // Removed before the result is known, so after a failure the next ShowView starts a new load.
    self->loadingViews_.erase(key);
    ViewEvents& ev = self->ViewEventsOf(format);
    std::string error = self->LoadError(format, unitId);
    if (!error.empty()) {
      ev.OnAdLoadFailedEvent.Invoke(unitId, error);
      return;
    }
    self->views_[key].loaded = true;
    ev.OnAdLoadedEvent.Invoke(unitId);
  });
}

void AdNetworkSdk::HideView(const std::string& format, const std::string& unitId) {
  auto it = views_.find(format + "/" + unitId);
  // The loaded flag stays, so showing the view again is immediate and sends no load event. A load
  // already under way goes on while the view is hidden.
  if (it != views_.end()) it->second.visible = false;
}

std::vector<AdNetworkSdk::View> AdNetworkSdk::visibleViews() const {
  std::vector<View> out;
  // Follows the order of creation, not the key order of the map. CreateView adds a key to views_
  // and viewOrder_ together, which is what at() relies on.
  for (const std::string& key : viewOrder_) {
    const View& v = views_.at(key);
    if (v.visible && v.loaded) out.push_back(v);
  }
  return out;
}

}  // namespace engine
