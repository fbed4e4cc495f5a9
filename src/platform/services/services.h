#pragma once
// The desktop layers that stand in for the mobile services: started once per
// run, before the first scene loads. Start reads services.json, sets the
// device's reachability and installed apps, configures HTTP, opens the
// analytics event log and creates the surviving objects "AdNetwork"
// (AdNetworkSdk), "NativeDialog" and "Notifications" (LocalNotifications),
// then delivers the notifications that fell due while the game was closed.
//
// Owned by the engine as a module. Game code reaches it through Get(),
// which throws NullReferenceException when the services were never started,
// as a call into a missing SDK fails on the phone.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>

#include "platform/core/engine.h"
#include "platform/core/network_activity.h"
#include "platform/core/ref.h"
#include "platform/services/analytics_sdk.h"
#include "platform/services/services_config.h"

namespace engine {

class AdNetworkSdk;
class HttpClient;
class LocalNotifications;
class NativeDialog;

struct ServicesOptions {
  bool offline = false;  // --offline: no request leaves the machine
  // The notifications' wall clock in seconds; empty: the system's (a replay
  // gives the recorded run's, so the same reminders fall due).
  std::function<int64_t()> clock = {};
};

class Services : public EngineModule, public NetworkActivity {
 public:
  ~Services() override;
  static Services& Start(Engine& e, const ServicesOptions& options = {});
  static Services* Find();
  static Services& Get();

  const ServicesConfig& config() const { return config_; }
  bool online() const { return online_; }
  HttpClient& http();
  AnalyticsSdk& analytics() { return analytics_; }
  Ref<AdNetworkSdk> adNetwork() const { return adNetwork_; }
  Ref<NativeDialog> dialog() const { return dialog_; }
  Ref<LocalNotifications> notifications() const { return notifications_; }

  // Short messages over the game (the desktop draws them; headless they are
  // state only).
  struct Toast {
    std::string text;
    double until;  // real time
  };
  void ShowToast(std::string text, float seconds = 5);
  const std::deque<Toast>& toasts() const { return toasts_; }

  // A uniform index in [0, n) from the game's generator (Random); 0 when n is 0.
  static size_t RandomIndex(size_t n);

  void BeginFrame() override;
  void LateFrame() override;
  // What `network-idle` waits for: the HTTP requests not yet handed over.
  int requestsPending() const override;

 private:
  void Init(Engine& e, const ServicesOptions& options);

  ServicesConfig config_;
  bool started_ = false;
  bool online_ = true;
  HttpClient* http_ = nullptr;
  AnalyticsSdk analytics_;
  Ref<AdNetworkSdk> adNetwork_;
  Ref<NativeDialog> dialog_;
  Ref<LocalNotifications> notifications_;
  std::deque<Toast> toasts_;
};

}  // namespace engine
